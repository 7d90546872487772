// Build-time tool: renders SVG pictures to PNG files of one size.
//   korvane-render-pictures SIZE OUTDIR a.svg b.svg ...      → OUTDIR/a.png, OUTDIR/b.png
//   korvane-render-pictures --sheet SHEET.png a.svg b.svg ...  → one contact sheet at 32 and 64 px
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// Renders SVG files into square transparent ARGB images, either saving one PNG per input at a size
// given on the command line or packing every input into a single labelled contact sheet. Both
// paths go through Render, which returns a null image for an SVG that will not load. The command
// line selects the path: sheet mode when the first argument is --sheet, per-file mode otherwise.
QImage Render(const QString &svg, int size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

int Sheet(const QString &out, const QStringList &files)
{
    const int cell = 120, columns = 9;
    // Rounds up, so 10 files in 9 columns give 2 rows.
    const int rows = int((files.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < files.size(); ++i) {
        const int x = (i % columns) * cell, y = (i / columns) * cell;
        painter.drawImage(x + 4, y + 4, Render(files[i], 64));
        painter.drawImage(x + 76, y + 20, Render(files[i], 32));
        painter.drawText(QRect(x, y + 72, cell, 40), Qt::AlignCenter | Qt::TextWordWrap,
                         QFileInfo(files[i]).completeBaseName());
    }
    // Ends painting so the sheet is complete before it is saved.
    painter.end();
    return sheet.save(out) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == QLatin1String("--sheet"))
        return Sheet(args[1], args.mid(2));
    bool ok = false;
    const int size = args.value(0).toInt(&ok);
    // Exit code 2 marks bad usage; 1 marks a failed render, directory or save.
    if (args.size() < 3 || !ok || size <= 0) {
        std::fprintf(stderr, "usage: korvane-render-pictures SIZE OUTDIR FILE.svg...\n");
        return 2;
    }
    const QDir out(args[1]);
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    for (const QString &file : args.mid(2)) {
        const QImage image = Render(file, size);
        const QString target = out.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
        // Stops at the first failure; PNGs already written are kept.
        if (image.isNull() || !image.save(target)) {
            std::fprintf(stderr, "cannot render %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
