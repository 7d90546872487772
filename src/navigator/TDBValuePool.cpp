/*
 * Decodes raw values into one reused buffer, and interns the decoded text per field index. A field
 * is switched off for good once its set reaches kMaxPooled values.
 */
#include "navigator/TDBValuePool.h"

#include "navigator/DBRecordText.h"

bool TDBValuePool::Decode(QByteArrayView Raw, QStringView &Text)
{
    qsizetype length = 0;
    if (!DBRecordText::DecodeText(Raw, FBuffer, length))
        return false;
    Text = QStringView(FBuffer.constData(), length);
    return true;
}

QString TDBValuePool::Take(int Field, QStringView Text)
{
    if (Field < 0)
        return Text.toString();
    if (size_t(Field) >= FFields.size())
        FFields.resize(size_t(Field) + 1);
    TField &field = FFields[size_t(Field)];
    if (field.Off)
        return Text.toString();
    // The lookup wraps Text without copying it. A copy is made only when no pooled equal exists.
    const auto found = field.Values.constFind(QString::fromRawData(Text.data(), Text.size()));
    if (found != field.Values.constEnd())
        return *found;
    QString value = Text.toString();
    if (field.Values.size() < kMaxPooled) {
        field.Values.insert(value);
    } else {
        field.Values = {};
        field.Off = true;
    }
    return value;
}
