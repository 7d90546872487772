#pragma once
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// Stand-in for the current user's registry hive: hierarchical keys ("Software\Halvo\
// korvane\config", backslash-separated, compared without regard to case) holding typed
// values. Kept as one file under $XDG_CONFIG_HOME/Halvo/korvane/ (KORVANE_CONFIG_DIR
// overrides the folder) and written whole, atomically, after each change.
class Registry
{
public:
    enum class ValueType { None, String, DWord, Binary };

    // The store of this user; created on first use.
    static Registry &Instance();
    // A store kept in the given folder (tests use their own).
    explicit Registry(const QString &folder);

    bool KeyExists(const QString &key) const;
    bool CreateKey(const QString &key);
    bool DeleteKey(const QString &key);
    QStringList ValueNames(const QString &key) const;
    QStringList SubKeyNames(const QString &key) const;
    ValueType Type(const QString &key, const QString &name) const;

    bool ReadString(const QString &key, const QString &name, QString &value) const;
    bool ReadDWord(const QString &key, const QString &name, quint32 &value) const;
    bool ReadBinary(const QString &key, const QString &name, QByteArray &value) const;
    // Writers create the key when it is missing; false when the store cannot be saved.
    bool WriteString(const QString &key, const QString &name, const QString &value);
    bool WriteDWord(const QString &key, const QString &name, quint32 value);
    bool WriteBinary(const QString &key, const QString &name, const QByteArray &value);
    bool DeleteValue(const QString &key, const QString &name);

    // Non-empty once after a damaged store file was set aside at load; the caller
    // shows it to the user and it is then cleared.
    QString TakeLoadWarning();
    QString FileName() const;

private:
    // (implementation detail of the platform layer)
    struct Value { ValueType type = ValueType::None; QByteArray data; QString text; quint32 dword = 0; };
    struct Key { QString name; QMap<QString, Value> values; QMap<QString, QString> valueNames; };
    QString FFolder;
    QHash<QString, Key> FKeys; // upper-cased full key path → key
    QString FLoadWarning;
};
