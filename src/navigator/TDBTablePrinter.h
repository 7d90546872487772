#pragma once
#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QFont;
class QPainter;
class QPrinter;
class QSizeF;
class QWidget;

// Prints a grid as a ruled table: a header row of the column captions on every page,
// columns scaled to the printable width, cells wrapped at word boundaries. Lengths are
// in hundredths of a millimetre: 20 mm to the left, 10 mm above and below.
namespace TDBTablePrinter {

// Paints the pages on a painter whose unit is a hundredth of a millimetre, the page
// being Page large; NewPage starts the next page (false: stop). Returns the pages.
int PaintPages(QPainter &Painter, const QSizeF &Page, const std::function<bool()> &NewPage,
               const QAbstractItemModel &Model, const QList<int> &Widths, const QFont &Font);
// Fills the printer's pages; returns the number of pages.
int Paint(QPrinter &Printer, const QAbstractItemModel &Model, const QList<int> &Widths, const QFont &Font);
// The print preview ("Предварительный просмотр печати"), landscape at first.
void Preview(QWidget *Parent, const QAbstractItemModel &Model, const QList<int> &Widths, const QFont &Font);
// The table as a PDF file; false when it cannot be written.
bool ExportPdf(const QString &FileName, const QAbstractItemModel &Model, const QList<int> &Widths,
               const QFont &Font);

} // namespace TDBTablePrinter
