#pragma once
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringView>

#include <vector>

// Values that many records share (a company, a department, a city) are kept once: a
// value read again for the same field is the string already held. A field whose
// values keep differing (names, addresses, stamps) stops being pooled.
class TDBValuePool
{
public:
    static constexpr qsizetype kMaxPooled = 4096;

    // A raw (percent-encoded UTF-8) value as text, valid until the next call; false
    // on a bad escape.
    bool Decode(QByteArrayView Raw, QStringView &Text);
    // The pooled string equal to Text for Field (a new one the first time).
    QString Take(int Field, QStringView Text);

private:
    struct TField
    {
        QSet<QString> Values;
        bool Off = false;
    };
    std::vector<TField> FFields;
    QString FBuffer;
};
