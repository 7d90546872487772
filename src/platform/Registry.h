#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

// Stand-in for the current user's registry hive: hierarchical keys
// ("Software\Halvo\korvane\config": backslash-separated, compared without regard to
// case) holding typed values. Kept as one file under $XDG_CONFIG_HOME/Halvo/korvane/
// (KORVANE_CONFIG_DIR overrides the folder) and written whole, atomically, after each
// change.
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
    // A value list writes all its entries as one change: the file is saved once, when
    // the outermost batch ends.
    friend class TValueList;
    void BeginBatch();
    bool EndBatch();

    struct Value
    {
        QString name;
        ValueType type = ValueType::None;
        QString text;
        quint32 dword = 0;
        QByteArray data;
    };
    struct Key
    {
        QString name; // full path in the case it was first created with
        QList<Value> values; // in the order they were first written
    };

    static QString Normalize(const QString &key);
    const Key *FindKey(const QString &key) const;
    const Value *FindValue(const QString &key, const QString &name) const;
    Key &MakeKey(const QString &key);
    bool WriteValue(const QString &key, Value value);
    void Load();
    bool ParseStore(const QByteArray &bytes);
    void SetDamagedFileAside(const QString &reason);
    QByteArray Serialize() const;
    bool Save();

    mutable QMutex FMutex;
    QString FFolder;
    QMap<QString, Key> FKeys; // upper-cased full key path → key; sorted so parents come first
    QString FLoadWarning;
    bool FDirty = false;       // the file is behind the memory (a save failed)
    bool FSaveBlocked = false; // a damaged file could not be set aside: never overwrite it
    int FBatchDepth = 0;
    bool FBatchPending = false;
};
