// The settings store file over arbitrary bytes. With the first byte odd the input gets
// a valid checksum line, so the fuzzer reaches the record parser behind it. A store
// that loads must save and load again to the same keys and values.
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString Dump(const Registry &store, const QString &key)
{
    QString out = key + u'\n';
    for (const QString &name : store.ValueNames(key)) {
        out += name + u'=' + QString::number(int(store.Type(key, name)));
        QString text;
        quint32 dword = 0;
        QByteArray bytes;
        if (store.ReadString(key, name, text))
            out += text;
        else if (store.ReadDWord(key, name, dword))
            out += QString::number(dword);
        else if (store.ReadBinary(key, name, bytes))
            out += QString::fromLatin1(bytes.toHex());
        out += u'\n';
    }
    for (const QString &sub : store.SubKeyNames(key))
        out += Dump(store, key.isEmpty() ? sub : key + u'\\' + sub);
    return out;
}

void Write(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1) {
        bytes = "KORVANE-REGISTRY 1\n" + bytes;
        if (!bytes.endsWith('\n'))
            bytes += '\n';
        bytes += "END " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    }
    QDir folder(dir.path());
    for (const QString &name : folder.entryList(QDir::Files))
        folder.remove(name);
    Write(folder.filePath(QStringLiteral("registry.dat")), bytes);

    Registry first(dir.path());
    if (!first.TakeLoadWarning().isEmpty())
        return 0;
    const QString before = Dump(first, QString());
    const QString probe = QStringLiteral("korvane fuzz probe \x01");
    first.WriteString(probe, QStringLiteral("v"), QStringLiteral("1")); // forces a save
    first.DeleteKey(probe);
    Registry second(dir.path());
    if (!second.TakeLoadWarning().isEmpty() || Dump(second, QString()) != before)
        std::abort();
    return 0;
}
