/*
 * Keeps a tree of case-insensitive keys with typed values in memory and mirrors it into one
 * checksummed text file. The constructor loads the file once. The readers and writers lock the
 * mutex, and the private helpers they call (MakeKey, WriteValue, Save, Serialize) expect it to be
 * held. Every change ends in Save, which rewrites the whole file unless a batch is open; in that
 * case the save waits for the outermost EndBatch. A damaged file is renamed aside and the store
 * starts empty, and an unreadable or unrenamable file blocks all saves for the session.
 */
#include "Registry.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

// The store file is text, one record a line, so that a person can read it:
//
//   KORVANE-REGISTRY 1
//   K <key path>
//   S <value name> <text>
//   D <value name> <decimal>
//   B <value name> <hex bytes>
//   W <value name> <hex UTF-16LE>   (a text that has no UTF-8 form)
//   END <SHA-256 of every byte before this line, hex>
//
// Paths, names and texts are UTF-8, percent-encoded (so blanks, line breaks and any
// character survive exactly); value lines belong to the K line above them. The
// checksum line makes a truncated or altered file recognisable as damaged.

namespace {

const QByteArray kMagic = "KORVANE-REGISTRY";
constexpr int kVersion = 1;
const QString kFileName = QStringLiteral("registry.dat");

QByteArray Encode(const QString &text) { return text.toUtf8().toPercentEncoding(); }

bool Decode(const QByteArray &field, QString &text)
{
    // Encode leaves only printable ASCII without blanks, so any other byte marks a damaged field.
    for (char c : field)
        if (uchar(c) <= ' ' || uchar(c) >= 0x7F)
            return false;
    const QByteArray utf8 = QByteArray::fromPercentEncoding(field);
    text = QString::fromUtf8(utf8);
    // The round trip rejects bytes that are not valid UTF-8. %FF decodes to 0xFF, fromUtf8 turns
    // it into a replacement character, and re-encoding no longer matches.
    return text.toUtf8() == utf8;
}

QByteArray Utf16Hex(const QString &text)
{
    QByteArray units;
    units.reserve(text.size() * 2);
    // Each UTF-16 code unit is written low byte first, so "A" (0x0041) becomes 4100.
    for (QChar c : text) {
        units.append(char(c.unicode() & 0xFF));
        units.append(char(c.unicode() >> 8));
    }
    return units.toHex();
}

bool FromUtf16Hex(const QByteArray &field, QString &text)
{
    const QByteArray units = QByteArray::fromHex(field);
    // fromHex skips characters it can't read, so the round trip rejects those as well as
    // upper-case digits. An odd byte count can't form whole code units.
    if (units.toHex() != field || units.size() % 2 != 0)
        return false;
    text.resize(units.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(quint16(uchar(units[2 * i]) | uchar(units[2 * i + 1]) << 8));
    return true;
}

QByteArray Checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QString DefaultFolder()
{
    // A non-empty environment setting replaces the folder; otherwise a subfolder of the user's
    // generic config location is used.
    const QString overridden = qEnvironmentVariable("KORVANE_CONFIG_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Halvo/korvane");
}

} // namespace

Registry &Registry::Instance()
{
    // The store is built, and its file loaded, on the first call only.
    static Registry store(DefaultFolder());
    return store;
}

// Load runs without the mutex, since no other thread can reach the object yet.
Registry::Registry(const QString &folder) : FFolder(folder) { Load(); }

QString Registry::FileName() const { return FFolder + u'/' + kFileName; }

QString Registry::TakeLoadWarning()
{
    QMutexLocker lock(&FMutex);
    return std::exchange(FLoadWarning, QString());
}

QString Registry::Normalize(const QString &key)
{
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

const Registry::Key *Registry::FindKey(const QString &key) const
{
    // Map keys are upper-cased paths, which makes lookup case-insensitive.
    const auto it = FKeys.constFind(Normalize(key).toUpper());
    return it == FKeys.constEnd() ? nullptr : &it.value();
}

const Registry::Value *Registry::FindValue(const QString &key, const QString &name) const
{
    const Key *k = FindKey(key);
    if (!k)
        return nullptr;
    for (const Value &v : k->values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

Registry::Key &Registry::MakeKey(const QString &key)
{
    const QStringList parts = Normalize(key).split(u'\\', Qt::SkipEmptyParts);
    QString path;
    Key *made = nullptr;
    // The root (the empty path) always exists, as the hive itself does.
    for (int i = -1; i < parts.size(); ++i) {
        if (i >= 0)
            path = path.isEmpty() ? parts[i] : path + u'\\' + parts[i];
        // Each prefix is looked up and inserted when missing, so every ancestor exists. Software\X
        // creates the root, SOFTWARE and SOFTWARE\X, each stored under the spelling first given.
        auto it = FKeys.find(path.toUpper());
        if (it == FKeys.end())
            it = FKeys.insert(path.toUpper(), Key{path, {}});
        made = &it.value();
    }
    return *made;
}

bool Registry::KeyExists(const QString &key) const
{
    QMutexLocker lock(&FMutex);
    // The root counts as existing even before any key has put it into the map.
    return Normalize(key).isEmpty() || FindKey(key) != nullptr;
}

bool Registry::CreateKey(const QString &key)
{
    QMutexLocker lock(&FMutex);
    if (Normalize(key).isEmpty() || FindKey(key))
        return true;
    MakeKey(key);
    return Save();
}

bool Registry::DeleteKey(const QString &key)
{
    QMutexLocker lock(&FMutex);
    const QString upper = Normalize(key).toUpper();
    if (upper.isEmpty() || !FKeys.contains(upper))
        return false;
    // The trailing backslash keeps a sibling such as AB from being removed along with A.
    const QString childPrefix = upper + u'\\';
    for (auto it = FKeys.begin(); it != FKeys.end();) {
        if (it.key() == upper || it.key().startsWith(childPrefix))
            it = FKeys.erase(it);
        else
            ++it;
    }
    return Save();
}

QStringList Registry::ValueNames(const QString &key) const
{
    QMutexLocker lock(&FMutex);
    QStringList names;
    if (const Key *k = FindKey(key))
        for (const Value &v : k->values)
            names.append(v.name);
    return names;
}

QStringList Registry::SubKeyNames(const QString &key) const
{
    QMutexLocker lock(&FMutex);
    const QString upper = Normalize(key).toUpper();
    const QString prefix = upper.isEmpty() ? QString() : upper + u'\\';
    QStringList names;
    for (auto it = FKeys.constBegin(); it != FKeys.constEnd(); ++it) {
        const QString &path = it.key();
        if (path.isEmpty() || !path.startsWith(prefix) || path.size() == prefix.size())
            continue;
        // A further backslash after the prefix marks a grandchild, which is skipped. Names come
        // back in the case they were first stored with, ordered by upper-cased path.
        if (path.indexOf(u'\\', prefix.size()) >= 0)
            continue;
        names.append(it.value().name.section(u'\\', -1));
    }
    return names;
}

Registry::ValueType Registry::Type(const QString &key, const QString &name) const
{
    QMutexLocker lock(&FMutex);
    const Value *v = FindValue(key, name);
    return v ? v->type : ValueType::None;
}

bool Registry::ReadString(const QString &key, const QString &name, QString &value) const
{
    QMutexLocker lock(&FMutex);
    const Value *v = FindValue(key, name);
    // A value of another type reads as absent, and the output argument is then left unchanged.
    if (!v || v->type != ValueType::String)
        return false;
    value = v->text;
    return true;
}

bool Registry::ReadDWord(const QString &key, const QString &name, quint32 &value) const
{
    QMutexLocker lock(&FMutex);
    const Value *v = FindValue(key, name);
    if (!v || v->type != ValueType::DWord)
        return false;
    value = v->dword;
    return true;
}

bool Registry::ReadBinary(const QString &key, const QString &name, QByteArray &value) const
{
    QMutexLocker lock(&FMutex);
    const Value *v = FindValue(key, name);
    if (!v || v->type != ValueType::Binary)
        return false;
    value = v->data;
    return true;
}

bool Registry::WriteValue(const QString &key, Value value)
{
    Key &k = MakeKey(key);
    for (Value &v : k.values) {
        if (v.name.compare(value.name, Qt::CaseInsensitive) != 0)
            continue;
        const bool same = v.type == value.type && v.text == value.text && v.dword == value.dword
                          && v.data == value.data;
        // An identical write skips the save, but only while the file is current. After a failed
        // save, the same write saves again.
        if (same && !FDirty)
            return !FSaveBlocked; // the file already holds exactly this
        value.name = v.name;      // a value keeps the name it was created with
        v = std::move(value);
        return Save();
    }
    k.values.append(std::move(value));
    return Save();
}

bool Registry::WriteString(const QString &key, const QString &name, const QString &value)
{
    QMutexLocker lock(&FMutex);
    Value v;
    v.name = name;
    v.type = ValueType::String;
    v.text = value;
    return WriteValue(key, std::move(v));
}

bool Registry::WriteDWord(const QString &key, const QString &name, quint32 value)
{
    QMutexLocker lock(&FMutex);
    Value v;
    v.name = name;
    v.type = ValueType::DWord;
    v.dword = value;
    return WriteValue(key, std::move(v));
}

bool Registry::WriteBinary(const QString &key, const QString &name, const QByteArray &value)
{
    QMutexLocker lock(&FMutex);
    Value v;
    v.name = name;
    v.type = ValueType::Binary;
    v.data = value;
    return WriteValue(key, std::move(v));
}

bool Registry::DeleteValue(const QString &key, const QString &name)
{
    QMutexLocker lock(&FMutex);
    auto it = FKeys.find(Normalize(key).toUpper());
    if (it == FKeys.end())
        return false;
    QList<Value> &values = it.value().values;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            values.removeAt(i);
            return Save();
        }
    }
    return false;
}

QByteArray Registry::Serialize() const
{
    QByteArray out = kMagic + ' ' + QByteArray::number(kVersion) + '\n';
    for (const Key &k : FKeys) {
        // A root without values gets no K line. Every other key is written even with no values, so
        // empty keys survive a reload.
        if (k.name.isEmpty() && k.values.isEmpty())
            continue;
        out += "K " + Encode(k.name) + '\n';
        for (const Value &v : k.values) {
            switch (v.type) {
            case ValueType::String:
                // The UTF-8 round trip separates texts that UTF-8 can carry from those that need
                // the hex form.
                if (QString::fromUtf8(v.text.toUtf8()) == v.text)
                    out += "S " + Encode(v.name) + ' ' + Encode(v.text) + '\n';
                else // unpaired surrogates have no UTF-8 form: keep the code units
                    out += "W " + Encode(v.name) + ' ' + Utf16Hex(v.text) + '\n';
                break;
            case ValueType::DWord:
                out += "D " + Encode(v.name) + ' ' + QByteArray::number(v.dword) + '\n';
                break;
            case ValueType::Binary:
                out += "B " + Encode(v.name) + ' ' + v.data.toHex() + '\n';
                break;
            case ValueType::None:
                break;
            }
        }
    }
    // The checksum covers the header and every record line, including the newline before END.
    out += "END " + Checksum(out) + '\n';
    return out;
}

void Registry::BeginBatch()
{
    QMutexLocker lock(&FMutex);
    ++FBatchDepth;
}

bool Registry::EndBatch()
{
    QMutexLocker lock(&FMutex);
    // Only the outermost EndBatch saves, and only when some write was deferred. An unmatched call
    // leaves the depth at zero.
    if (FBatchDepth > 0 && --FBatchDepth == 0 && FBatchPending) {
        FBatchPending = false;
        return Save();
    }
    return !FSaveBlocked && !FDirty;
}

bool Registry::Save()
{
    // Inside a batch the save is only noted. The result reports just whether saving is possible at
    // all.
    if (FBatchDepth > 0) {
        FBatchPending = true;
        return !FSaveBlocked;
    }
    if (FSaveBlocked) {
        FDirty = true;
        return false;
    }
    QDir().mkpath(FFolder);
    // QSaveFile writes to a temporary file and replaces the store only on commit, so an
    // interrupted save leaves the old file whole.
    QSaveFile file(FileName());
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        // Settings may name servers and accounts: keep them to their owner.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ok = file.write(Serialize()) >= 0 && file.commit();
    }
    // A failed save leaves FDirty set. An identical later write then saves again, and EndBatch
    // reports false.
    FDirty = !ok;
    return ok;
}

bool Registry::ParseStore(const QByteArray &bytes)
{
    // The last "\nEND " marks the trailer, and the file must end in a newline.
    const qsizetype endAt = bytes.lastIndexOf("\nEND ");
    if (endAt < 0 || !bytes.endsWith('\n'))
        return false;
    const QByteArray body = bytes.left(endAt + 1);
    // With 100 bytes and the newline before END at 30, body is bytes 0 to 30. The trailer is bytes
    // 35 to 98 (100-30-6 = 64 characters), which leaves out the final newline.
    const QByteArray trailer = bytes.mid(endAt + 5, bytes.size() - endAt - 6);
    if (trailer != Checksum(body))
        return false;
    const QList<QByteArray> lines = body.split('\n');
    if (lines.isEmpty() || lines[0] != kMagic + ' ' + QByteArray::number(kVersion))
        return false;
    QString current;
    bool haveKey = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // The body ends in a newline, so its split ends in one empty element. An empty line
        // anywhere else fails below as a one-field line.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        const QList<QByteArray> f = line.split(' ');
        // A K line sets the key for the value lines after it; K with an empty field is the root.
        if (f.size() == 2 && f[0] == "K") {
            if (!Decode(f[1], current))
                return false;
            MakeKey(current);
            haveKey = true;
            continue;
        }
        // A value line needs exactly three fields and a K line before it, since encoded fields
        // contain no blanks.
        if (f.size() != 3 || !haveKey)
            return false;
        Value v;
        if (!Decode(f[1], v.name))
            return false;
        bool ok = true;
        if (f[0] == "S") {
            v.type = ValueType::String;
            ok = Decode(f[2], v.text);
        } else if (f[0] == "W") {
            v.type = ValueType::String;
            ok = FromUtf16Hex(f[2], v.text);
        } else if (f[0] == "D") {
            v.type = ValueType::DWord;
            // toUInt reads decimal and fails on anything that does not fit in 32 bits.
            v.dword = f[2].toUInt(&ok);
        } else if (f[0] == "B") {
            v.type = ValueType::Binary;
            v.data = QByteArray::fromHex(f[2]);
            // The round trip rejects upper-case or odd-length hex and any stray characters that
            // fromHex would skip.
            ok = v.data.toHex() == f[2];
        } else {
            ok = false;
        }
        if (!ok)
            return false;
        // A name given twice (a hand-edited file) keeps its last value, as a second
        // write would.
        QList<Value> &values = MakeKey(current).values;
        auto same = std::find_if(values.begin(), values.end(),
                                 [&](const Value &o) { return o.name.compare(v.name, Qt::CaseInsensitive) == 0; });
        if (same != values.end()) {
            v.name = same->name;
            *same = std::move(v);
        }
        else
            values.append(std::move(v));
    }
    return true;
}

void Registry::SetDamagedFileAside(const QString &reason)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = FileName() + QStringLiteral(".damaged-") + stamp;
    // When an aside name from the same second exists, -2, -3 and so on are appended until the name
    // is free.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = FileName() + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(n);
    // After a successful rename the store runs with defaults and saves a fresh file on the next
    // change.
    if (QFile::rename(FileName(), aside)) {
        FLoadWarning = QStringLiteral("Файл настроек \"%1\" повреждён (%2). Он сохранён как \"%3\", "
                                      "программа начинает работу с настройками по умолчанию.")
                           .arg(QDir::toNativeSeparators(FileName()), reason, QDir::toNativeSeparators(aside));
        return;
    }
    FSaveBlocked = true;
    FLoadWarning = QStringLiteral("Файл настроек \"%1\" повреждён (%2) и не может быть переименован. "
                                  "Настройки этого сеанса не будут сохранены, чтобы не потерять его содержимое.")
                       .arg(QDir::toNativeSeparators(FileName()), reason);
}

void Registry::Load()
{
    QFile file(FileName());
    // A missing file is a first run: the store stays empty and no warning is set.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable is not damaged: keep it untouched and do not overwrite it.
        FSaveBlocked = true;
        FLoadWarning = QStringLiteral("Файл настроек \"%1\" не может быть прочитан: %2. "
                                      "Настройки этого сеанса не будут сохранены.")
                           .arg(QDir::toNativeSeparators(FileName()), file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (ParseStore(bytes))
        return;
    // A failed parse may already have added keys, so they are dropped before starting with
    // defaults.
    FKeys.clear();
    // A header with the right magic but another version, such as 2, is reported as an unknown
    // format version rather than as a format error.
    const bool newer = bytes.startsWith(kMagic + ' ') && !bytes.startsWith(kMagic + ' ' + QByteArray::number(kVersion) + '\n');
    SetDamagedFileAside(newer ? QStringLiteral("неизвестная версия формата") : QStringLiteral("ошибка формата"));
}
