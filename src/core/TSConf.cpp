/*
 * Keeps the settings as the name-to-text list inherited from TValueList and converts typed values
 * to and from that text on every get or set. Numbers and dates use the user's locale, with no
 * group separators and four-digit years. String lists are stored as CRLF-terminated lines, and
 * nested value lists as their URL-encoded INI form moved through the 8-bit ANSI page. Most getters
 * fall back to the given default when a name is absent or its text does not parse.
 */
#include "TSConf.h"

#include "AnsiCodec.h"
#include "EKorvaneError.h"

#include <QLocale>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QLocale NumberLocale()
{
    QLocale locale;
    // Group separators are neither written nor accepted, so a number written here reads back as
    // written, and a separator in stored text makes parsing fail instead of being skipped.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The locale's short date, but always with a four-digit year: a two-digit one would
// put every stored date of this century into the last one when read back.
QString DateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // For example, a short format of dd.MM.yy becomes dd.MM.yyyy; one that already holds yyyy is
    // kept as it is.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// The locale's long time without its time-zone field, which does not parse back.
QString TimeFormat(const QLocale &locale, QLocale::FormatType type)
{
    const QString format = locale.timeFormat(type);
    QString out;
    bool quoted = false;
    // Apostrophes toggle quoting, so a literal t inside quotes survives; simplified() then removes
    // the space the dropped field leaves, so HH:mm:ss t becomes HH:mm:ss.
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out.append(c);
    }
    return out.simplified();
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    // CR, LF or CRLF each end a line, and a trailing break adds no empty entry: a\r\nb\r\n gives
    // two lines, a\n\nb three.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

TSConf::TSConf() = default;

TSConf::TSConf(Registry *store, const QString &key)
{
    SetRegistryStore(store);
    SetDefRegKey(key);
    SetLiveRegUpdate(true);
    ReadFromReg();
}

TSConf &TSConf::Instance()
{
    // A function-local static, built and loaded on the first call with a null store and the config
    // key.
    static TSConf conf(nullptr, kConfigKey);
    return conf;
}

void TSConf::SaveAll() { WriteToReg(); }

QString TSConf::RealToText(double value) { return NumberLocale().toString(value, 'g', 15); }

bool TSConf::TextToReal(const QString &text, double &value)
{
    bool ok = false;
    const double parsed = NumberLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        value = parsed;
    return ok;
}

QString TSConf::DateTimeToText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QLocale locale;
    // A value at exactly midnight is written as the date alone, and TextToDateTime reads a bare
    // date back as midnight, so the pair round-trips.
    if (value.time() == QTime(0, 0))
        return locale.toString(value.date(), DateFormat(locale));
    return locale.toString(value, DateFormat(locale) + u' ' + TimeFormat(locale, QLocale::LongFormat));
}

bool TSConf::TextToDateTime(const QString &text, QDateTime &value)
{
    const QLocale locale;
    const QString trimmed = text.trimmed();
    const QString date = DateFormat(locale);
    // The long time form is the one DateTimeToText writes, so it is tried first; the short one is
    // the fallback.
    for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
        const QDateTime parsed = locale.toDateTime(trimmed, date + u' ' + TimeFormat(locale, type));
        if (parsed.isValid()) {
            value = parsed;
            return true;
        }
    }
    const QDate day = locale.toDate(trimmed, date);
    if (day.isValid()) {
        value = QDateTime(day, QTime(0, 0));
        return true;
    }
    // Settings carried over from a session under another locale.
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
    if (iso.isValid())
        value = iso;
    return iso.isValid();
}

QString TSConf::GetValue(const QString &name, QString &value, const QString &def)
{
    const int index = IndexOfName(name);
    value = index >= 0 ? Values(index) : def;
    return value;
}

QString TSConf::GetValue(const QString &name, const QString &def)
{
    QString value;
    return GetValue(name, value, def);
}

bool TSConf::GetValue(const QString &name, bool &value, bool def)
{
    const int index = IndexOfName(name);
    // Only the exact text 1 reads as true; any other stored text reads as false, not as the
    // default.
    value = index >= 0 ? Values(index) == QStringLiteral("1") : def;
    return value;
}

bool TSConf::GetValue(const QString &name, bool def)
{
    bool value = false;
    return GetValue(name, value, def);
}

int TSConf::GetValue(const QString &name, int &value, int def)
{
    bool ok = false;
    const int parsed = Items(name).trimmed().toInt(&ok);
    value = ok ? parsed : def;
    return value;
}

int TSConf::GetValue(const QString &name, int def)
{
    int value = 0;
    return GetValue(name, value, def);
}

double TSConf::GetValue(const QString &name, double &value, double def)
{
    // TextToReal writes value only on success, so unparsable text leaves the default in place.
    value = def;
    TextToReal(Items(name), value);
    return value;
}

double TSConf::GetValue(const QString &name, double def)
{
    double value = 0;
    return GetValue(name, value, def);
}

QDateTime TSConf::GetValue(const QString &name, QDateTime &value, const QDateTime &def)
{
    const int index = IndexOfName(name);
    if (index < 0 || !TextToDateTime(Values(index), value))
        value = def;
    return value;
}

QDateTime TSConf::GetValue(const QString &name, const QDateTime &def)
{
    QDateTime value;
    return GetValue(name, value, def);
}

QStringList TSConf::GetValue(const QString &name, QStringList &value, const QStringList *def)
{
    const int index = IndexOfName(name);
    if (index >= 0)
        value = SplitLines(Values(index));
    else if (def)
        value = *def;
    return value;
}

QStringList TSConf::GetValue(const QString &name, const QStringList *def)
{
    QStringList value;
    return GetValue(name, value, def);
}

TValueList *TSConf::GetValue(const QString &name, std::unique_ptr<TValueList> &value, const TValueList *def)
{
    if (!value)
        value = std::make_unique<TValueList>();
    const int index = IndexOfName(name);
    if (index >= 0) {
        try {
            // The stored text goes back to the 8-bit bytes that SetValue made it from; characters
            // outside that page become a question mark.
            value->SetURLEncodedINI(AnsiCodec::ToAnsi(Values(index)));
        } catch (const EKorvaneError &) {
            // A damaged stored list gives what could be read, like every other setting.
        }
    } else if (def) {
        // With no stored entry and no default, the list is left as given, or empty when it was
        // just made.
        value->Assign(*def);
    }
    return value.get();
}

std::unique_ptr<TValueList> TSConf::GetValue(const QString &name, const TValueList *def)
{
    std::unique_ptr<TValueList> value;
    GetValue(name, value, def);
    return value;
}

void TSConf::SetValue(const QString &name, const QString &value) { Add(name, value); }

void TSConf::SetValue(const QString &name, bool value) { Add(name, value ? QStringLiteral("1") : QStringLiteral("0")); }

void TSConf::SetValue(const QString &name, int value) { Add(name, QString::number(value)); }

void TSConf::SetValue(const QString &name, double value) { Add(name, RealToText(value)); }

void TSConf::SetValue(const QString &name, const QDateTime &value) { Add(name, DateTimeToText(value)); }

void TSConf::SetValue(const QString &name, const QStringList &value)
{
    QString text;
    for (const QString &line : value)
        text += line + kLineBreak;
    Add(name, text);
}

void TSConf::SetValue(const QString &name, const TValueList &value)
{
    Add(name, AnsiCodec::FromAnsi(value.URLEncodedINI()));
}
