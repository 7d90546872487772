/*
 * Turns a QTextDocument into a compact text form for comparing rich-text results in tests: blocks
 * joined by '|', each block an alignment prefix followed by runs of text wrapped in tags listing
 * their character format. Dump leaves out font size and family; DumpFonts puts them first in each
 * tag.
 */
#include "RtfDump.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace rtftest {
namespace {

QString Describe(const QTextCharFormat &format, bool fonts)
{
    QStringList parts;
    if (fonts) {
        parts << QString::number(format.fontPointSize());
        const QStringList families = format.fontFamilies().toStringList();
        parts << (families.isEmpty() ? QStringLiteral("-") : families.first());
    }
    // Weights above Medium, so DemiBold and heavier, count as bold.
    if (format.fontWeight() > QFont::Medium)
        parts << "b";
    if (format.fontItalic())
        parts << "i";
    const int underline = format.underlineStyle();
    // A single underline, or a style of none with the underline flag set, prints u; any other
    // style prints u followed by its enum number.
    if (underline == QTextCharFormat::SingleUnderline || (underline == 0 && format.fontUnderline()))
        parts << "u";
    else if (underline != QTextCharFormat::NoUnderline)
        parts << "u" + QString::number(underline);
    if (format.fontStrikeOut())
        parts << "s";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        parts << "sup";
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        parts << "sub";
    // Colors appear only when set on the fragment, as #rrggbb names.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        parts << format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        parts << "bg" + format.background().color().name();
    return parts.join(' ');
}

QString Block(const QTextBlock &block, bool fonts)
{
    QString out;
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // Left or unset alignment adds no prefix.
    if (alignment & Qt::AlignHCenter)
        out += "c:";
    else if (alignment & Qt::AlignRight)
        out += "r:";
    else if (alignment & Qt::AlignJustify)
        out += "j:";
    QString runDescription;
    QString runText;
    // Plain runs are written bare: "Hi " plain then "there" bold gives Hi <b>there</>.
    const auto closeRun = [&] {
        if (runDescription.isEmpty())
            out += runText;
        else
            out += "<" + runDescription + ">" + runText + "</>";
        runText.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QString description = Describe(it.fragment().charFormat(), fonts);
        // Adjacent fragments with the same description join one run, so splits that change no
        // listed format do not show in the dump.
        if (description != runDescription) {
            closeRun();
            runDescription = description;
        }
        // Line separators inside a block show as '/'.
        runText += it.fragment().text().replace(QChar::LineSeparator, '/');
    }
    closeRun();
    return out;
}

QString DumpWith(const QTextDocument &document, bool fonts)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << Block(block, fonts);
    return blocks.join('|');
}

} // namespace

QString Dump(const QTextDocument &document) { return DumpWith(document, false); }
QString DumpFonts(const QTextDocument &document) { return DumpWith(document, true); }

} // namespace rtftest
