/*
 * Prints a table model as a ruled grid in units of hundredths of a millimetre. PaintPages scales
 * the given column widths to fill the page width between the margins and draws the bold header
 * again at the top of every page. Each row's height is measured with word wrap before it is drawn,
 * and the row moves to the next page when it would pass the bottom margin. Paint maps printer
 * pixels to those units, and Preview and ExportPdf both set up a landscape high-resolution printer
 * and draw through Paint.
 */
#include "navigator/TDBTablePrinter.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace TDBTablePrinter {

namespace {

// Margins in page units: 20 mm on the left, 10 mm at the top, bottom and right.
constexpr double kLeft = 2000, kTop = 1000, kBottomMargin = 1000, kRightMargin = 1000;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

struct Layout
{
    // W and H are the page size in units, s scales the caller's width units to page units, and p
    // is the cell padding.
    double W = 0, H = 0, s = 1;
    int p = 0;
    QList<int> Widths;
    // The x of the grid's right edge: the left margin plus every scaled column width.
    double Right() const
    {
        double x = kLeft;
        for (int w : Widths)
            x += w;
        return x;
    }
};

double RowHeight(const QFontMetricsF &Metrics, const Layout &L, const QStringList &Cells)
{
    // At least one line plus padding. A cell's height comes from wrapping its text in the column
    // width, with a near-unbounded box height so only the width constrains it.
    double height = Metrics.height() + 3 * L.p;
    for (int c = 0; c < Cells.size() && c < L.Widths.size(); ++c) {
        const QRectF box(0, 0, qMax(1, L.Widths.at(c) - L.p), 1e9);
        height = qMax(height, Metrics.boundingRect(box, kTextFlags, Cells.at(c)).height() + 2 * L.p);
    }
    return height;
}

void DrawRow(QPainter &P, const Layout &L, double Top, double Height, const QStringList &Cells, int Align)
{
    double x = kLeft;
    for (int c = 0; c < L.Widths.size(); ++c) {
        const QRectF text(x + L.p, Top + L.p, qMax(1, L.Widths.at(c) - L.p), Height - L.p);
        // The horizontal part of the flags is swapped for Align, so header captions are centred
        // and body cells are left-aligned.
        P.drawText(text, (kTextFlags & ~Qt::AlignLeft) | Align, Cells.value(c));
        x += L.Widths.at(c);
    }
    P.drawLine(QPointF(kLeft - L.p, Top + Height), QPointF(L.Right(), Top + Height));
}

void CloseRules(QPainter &P, const Layout &L, double Bottom)
{
    double x = kLeft;
    // Vertical rules run from the top rule down to where this page's rows end: one at the left
    // edge and one after each column.
    P.drawLine(QPointF(kLeft - L.p, kTop), QPointF(kLeft - L.p, Bottom));
    for (int w : L.Widths) {
        x += w;
        P.drawLine(QPointF(x, kTop), QPointF(x, Bottom));
    }
}

} // namespace

int PaintPages(QPainter &Painter, const QSizeF &Page, const std::function<bool()> &NewPage,
               const QAbstractItemModel &Model, const QList<int> &Widths, const QFont &Font)
{
    Layout layout;
    layout.W = Page.width();
    layout.H = Page.height();
    double total = 0;
    for (int w : Widths)
        total += qMax(0, w);
    // Example: an A4 landscape width of 29700 minus 3000 for the margins leaves 26700; widths 100
    // and 200 give s=89, columns of 8900 and 17800, and p=178.
    layout.s = total > 0 ? (layout.W - kLeft - kRightMargin) / total : 1;
    layout.p = int(std::nearbyint(2 * layout.s));
    for (int w : Widths)
        layout.Widths << int(std::nearbyint(qMax(0, w) * layout.s));

    QFont regular(Font);
    // 7 points in units: 7/72 inch × 2540 gives about 247.
    regular.setPixelSize(qMax(1, int(std::nearbyint(7 * 2540.0 / 72))));
    QFont bold(regular);
    bold.setBold(true);
    QPen pen(Qt::black);
    // The pen is about one caller width unit wide, but never thinner than one page unit.
    pen.setWidthF(qMax(1.0, std::nearbyint(layout.s)));
    Painter.setPen(pen);
    Painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF boldMetrics(bold, Painter.device());
    const QFontMetricsF metrics(regular, Painter.device());

    QStringList captions;
    for (int c = 0; c < Widths.size(); ++c)
        captions << Model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int rows = Model.rowCount();
    int row = 0, pages = 0;
    // The loop always runs once, so an empty model still prints one page with its header.
    do {
        // When the printer refuses a new page, printing stops and the pages counted so far are
        // returned.
        if (pages > 0 && !NewPage())
            break;
        ++pages;
        Painter.setFont(bold);
        const double headerHeight = RowHeight(boldMetrics, layout, captions);
        Painter.drawLine(QPointF(kLeft - layout.p, kTop), QPointF(layout.Right(), kTop));
        DrawRow(Painter, layout, kTop, headerHeight, captions, Qt::AlignHCenter);
        double y = kTop + headerHeight;
        Painter.setFont(regular);
        int onPage = 0;
        for (; row < rows; ++row) {
            QStringList cells;
            for (int c = 0; c < Widths.size(); ++c)
                cells << Model.index(row, c).data().toString();
            const double height = RowHeight(metrics, layout, cells);
            // A row taller than a page still goes on a page of its own.
            if (y + height > layout.H - kBottomMargin && onPage > 0)
                break;
            DrawRow(Painter, layout, y, height, cells, Qt::AlignLeft);
            y += height;
            ++onPage;
        }
        // Closed at y, so the vertical rules on each page end at its last row.
        CloseRules(Painter, layout, y);
    } while (row < rows);
    return pages;
}

int Paint(QPrinter &Printer, const QAbstractItemModel &Model, const QList<int> &Widths, const QFont &Font)
{
    QPainter painter;
    if (!painter.begin(&Printer))
        return 0;
    // One unit is a hundredth of a millimetre, counted from the paper's corner.
    const double unitsPerPixel = 2540.0 / Printer.resolution();
    const QRectF page = Printer.pageLayout().fullRectPixels(Printer.resolution());
    const QRectF paint = Printer.pageLayout().paintRectPixels(Printer.resolution());
    // The painter starts at the printable area's corner, so it is shifted back to the paper's
    // corner before scaling.
    painter.translate(-paint.left(), -paint.top());
    painter.scale(1 / unitsPerPixel, 1 / unitsPerPixel);
    const int pages = PaintPages(painter, page.size() * unitsPerPixel, [&] { return Printer.newPage(); }, Model,
                                 Widths, Font);
    painter.end();
    return pages;
}

void Preview(QWidget *Parent, const QAbstractItemModel &Model, const QList<int> &Widths, const QFont &Font)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("korvane db table"));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, Parent);
    dialog.setWindowTitle(QStringLiteral("Предварительный просмотр печати"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *target) { Paint(*target, Model, Widths, Font); });
    dialog.exec();
}

bool ExportPdf(const QString &FileName, const QAbstractItemModel &Model, const QList<int> &Widths,
               const QFont &Font)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FileName);
    printer.setDocName(QStringLiteral("korvane db table"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    // True when at least one page was painted; Paint returns 0 when the painter cannot begin on
    // the PDF file.
    return Paint(printer, Model, Widths, Font) > 0;
}

} // namespace TDBTablePrinter
