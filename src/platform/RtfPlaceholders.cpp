/*
 * Scans for "$(", takes the key up to the next ")", and replaces the whole placeholder with the
 * looked-up value through one cursor edit. The next search starts just after the inserted value.
 */
#include "RtfPlaceholders.h"

#include <QTextCursor>
#include <QTextDocument>

namespace Rtf {

int ReplaceInDocument(QTextDocument &document, const std::function<QString(const QString &key)> &lookup)
{
    constexpr auto kExact = QTextDocument::FindCaseSensitively;
    int count = 0;
    QTextCursor opening = document.find(QStringLiteral("$("), 0, kExact);
    while (!opening.isNull()) {
        const int start = opening.selectionStart();
        const int keyStart = opening.selectionEnd();
        const QTextCursor closing = document.find(QStringLiteral(")"), keyStart, kExact);
        // Without a ")" the key runs to characterCount() - 1, the position before the block
        // separator that every QTextDocument ends with.
        const int keyEnd = closing.isNull() ? document.characterCount() - 1 : closing.selectionStart();
        const int end = closing.isNull() ? keyEnd : closing.selectionEnd();

        QTextCursor cursor(&document);
        cursor.setPosition(keyStart);
        cursor.setPosition(keyEnd, QTextCursor::KeepAnchor);
        QString key = cursor.selectedText();
        key.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        const QString value = key.isEmpty() ? QString() : lookup(key);

        // charFormat() gives the format of the character before the cursor, so position start + 1
        // yields the "$" itself.
        cursor.setPosition(start + 1);
        const QTextCharFormat format = cursor.charFormat(); // that of the "$"
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.insertText(value, format);
        ++count;
        opening = document.find(QStringLiteral("$("), start + int(value.size()), kExact);
    }
    return count;
}

} // namespace Rtf
