// The printed table: the first page drawn as a picture shows the rules where the
// layout puts them, and the PDF export holds every row on several pages.
#include "navigator/TDBTablePrinter.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr double kPxPerUnit = 0.04; // 4 pixels a millimetre

std::unique_ptr<QStandardItemModel> Table(int Rows)
{
    auto model = std::make_unique<QStandardItemModel>(Rows, 3);
    model->setHorizontalHeaderLabels({QStringLiteral("DNS имя"), QStringLiteral("Отдел"), QStringLiteral("Телефон")});
    for (int r = 0; r < Rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QStringLiteral("host%1.lan").arg(r)));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("R&D")));
        model->setItem(r, 2, new QStandardItem(QStringLiteral("+7 %1").arg(r)));
    }
    return model;
}

bool Dark(const QImage &Image, double XUnits, double YUnits)
{
    const QPoint at(int(XUnits * kPxPerUnit), int(YUnits * kPxPerUnit));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(Image.pixel(at + QPoint(dx, dy))) < 128)
                return true;
    return false;
}

} // namespace

TEST(TablePrintTest, TheFirstPageIsRuledWithinItsMarginsAndThePdfHoldsEveryRow)
{
    const auto model = Table(200);
    const QList<int> widths{170, 100, 130};
    QImage page(int(29700 * kPxPerUnit), int(21000 * kPxPerUnit), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(kPxPerUnit, kPxPerUnit);
    int asked = 0;
    const int pages = TDBTablePrinter::PaintPages(painter, QSizeF(29700, 21000), [&] { return ++asked, false; },
                                                  *model, widths, QFont(QStringLiteral("Liberation Sans")));
    painter.end();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(asked, 1); // more rows than fit: a second page was wanted

    // Columns share the width between 20 mm and 10 mm from the right edge.
    const double right = 29700 - 1000;
    const double secondColumn = 2000 + 170 * (29700 - 3000) / 400.0;
    EXPECT_TRUE(Dark(page, 10000, 1000)) << "the rule along the header's top";
    EXPECT_FALSE(Dark(page, 10000, 800));
    EXPECT_TRUE(Dark(page, right, 5000)) << "the right edge of the last column";
    EXPECT_TRUE(Dark(page, secondColumn, 5000)) << "the edge between the first two columns";
    EXPECT_FALSE(Dark(page, right + 300, 5000));
    EXPECT_FALSE(Dark(page, 1500, 5000)) << "nothing left of the table";
    // Nothing below the bottom margin.
    for (int y = int((21000 - 1000) * kPxPerUnit) + 2; y < page.height(); ++y)
        for (int x = 0; x < page.width(); x += 3)
            ASSERT_GT(qGray(page.pixel(x, y)), 128) << x << "," << y;
    // The header row has its captions' ink in the first column.
    int ink = 0;
    for (int y = int(1000 * kPxPerUnit) + 2; y < int(1350 * kPxPerUnit); ++y)
        for (int x = int(2100 * kPxPerUnit); x < int(secondColumn * kPxPerUnit) - 2; ++x)
            ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(ink, 10);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    ASSERT_TRUE(TDBTablePrinter::ExportPdf(pdf, *model, widths, QFont()));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 3);
}
