#include "Rtf.h"

#include "RtfCodePage.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "core/AnsiCodec.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace {

// RTF held in a string went through windows-1251 on its way in; characters the code
// page cannot hold are passed on as \uN escapes.
QByteArray RtfBytes(const QString &rtf)
{
    QByteArray bytes;
    bytes.reserve(rtf.size());
    for (const QChar c : rtf) {
        if (const unsigned char byte = RtfCodePage::AnsiByte(c); byte != 0 || c.unicode() == 0)
            bytes.append(char(byte));
        else
            bytes.append("\\u").append(QByteArray::number(c.unicode() > 0x7FFF ? c.unicode() - 0x10000 : c.unicode())).append('?');
    }
    return bytes;
}

// Plain text as a rich-edit box takes it: CR, LF and CR LF each end a paragraph.
void LoadPlain(const QString &text, QTextDocument &document)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    for (QString &line : lines)
        line = RtfReader::Sanitized(line);
    document.setPlainText(lines.join(QLatin1Char('\n')));
}

template <typename Load>
void Replace(QTextDocument &document, Load load)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // loading is no step the user can undo
    document.clear();
    load();
    document.setUndoRedoEnabled(undo);
}

} // namespace

namespace Rtf {

void ReadInto(const QByteArray &rtf, QTextDocument &document)
{
    Replace(document, [&] {
        if (LooksLikeRtf(rtf))
            RtfReader(document).Read(rtf);
        else
            LoadPlain(AnsiCodec::FromAnsi(rtf), document);
    });
}

QByteArray Write(const QTextDocument &document) { return RtfWriter(document).Write(); }

bool LooksLikeRtf(const QByteArray &bytes) { return bytes.startsWith("{\\rtf"); }

void LoadText(const QString &text, QTextDocument &document)
{
    if (text.startsWith(QLatin1String("{\\rtf")))
        ReadInto(RtfBytes(text), document);
    else
        Replace(document, [&] { LoadPlain(text, document); });
}

} // namespace Rtf
