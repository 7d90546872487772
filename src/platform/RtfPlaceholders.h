#pragma once
#include <QString>

#include <functional>

class QTextDocument;

namespace Rtf {

// Replaces every "$(key)" of the document's text in place by lookup(key); the value
// takes the character format of the placeholder's "$", so formatted hints keep their
// look. A "$(" without its ")" runs to the end of the text; an empty key becomes
// nothing without a lookup. Values are not scanned again. Returns the number of
// placeholders replaced.
int ReplaceInDocument(QTextDocument &document, const std::function<QString(const QString &key)> &lookup);

} // namespace Rtf
