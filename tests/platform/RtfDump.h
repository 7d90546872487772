#pragma once
#include <QString>

class QTextDocument;

namespace rtftest {

// A compact picture of a document for comparisons: paragraphs joined by '|', each
// prefixed "c:", "r:" or "j:" when centred, right-aligned or justified; runs with
// visible character formats wrapped as "<b i u s sup #ff0000 bg#00ff00>text</>"
// (underline styles other than single as "u2", "u3"...). Tabs read "\t", line breaks "/".
QString Dump(const QTextDocument &document);

// The same with every run's point size and font family too: "<12 Arial>text</>".
QString DumpFonts(const QTextDocument &document);

} // namespace rtftest
