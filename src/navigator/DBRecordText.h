#pragma once
#include <QString>
#include <QStringView>

#include <functional>

// A record's fields as the server sends them: URL-encoded INI lines, name "=" value,
// values percent-encoded UTF-8. Read here without a value list, because a full
// inventory is tens of thousands of records on the main thread.
namespace DBRecordText {

// False on a bad escape (the record is damaged and left out).
bool DecodeValue(QStringView Raw, QString &Value);
// Calls Field for each "name=value" line (others are skipped); false when a value is
// damaged. The name is valid during the call only.
using TFieldVisitor = std::function<void(QStringView Name, const QString &Value)>;
bool Parse(const QString &Text, const TFieldVisitor &Field);

} // namespace DBRecordText
