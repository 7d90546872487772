#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QObject;
class Registry;

// Ordered, case-insensitive name → text list with an optional nested list per entry.
// Settings, host properties, server records and request fields are all value lists.
class TValueList
{
public:
    using TNotifyEvent = std::function<void(TValueList *sender)>;

    TValueList();
    virtual ~TValueList();
    TValueList(const TValueList &) = delete;
    TValueList &operator=(const TValueList &) = delete;

    int Add(const QString &name, const QString &value);
    int Count() const;

    QString Names(int index) const;
    QString Values(int index) const;
    void SetValues(int index, const QString &value);
    QString Items(const QString &name) const;
    void SetItems(const QString &name, const QString &value);
    TValueList *SubItems(const QString &name) const;
    // Takes ownership of the list; the list held before is not freed (no caller
    // replaces one) but stays owned by this list until it is cleared.
    void SetSubItems(const QString &name, TValueList *list);
    QObject *Objects(const QString &name) const;
    void SetObjects(const QString &name, QObject *object);

    int IndexOfName(const QString &name) const;
    int IndexOfValue(const QString &value) const;
    void Delete(const QString &name);
    void Delete(int index);
    void Clear();
    void Assign(const TValueList &source);
    void AddValuesFrom(const TValueList &source);
    QString Format(const QString &formatStr) const;

    qint64 WriteToStream(QIODevice &stream) const;
    qint64 ReadFromStream(QIODevice &stream);
    qint64 WriteToFile(const QString &fileName) const;
    qint64 ReadFromFile(const QString &fileName);
    bool WriteToReg(const QString &key = QString()) const;
    bool ReadFromReg(const QString &key = QString());
    void SaveAsURLEncodedINI(const QString &fileName) const;
    void LoadAsURLEncodedINI(const QString &fileName);

    // 8-bit text in the ANSI code page; setting it parses and adds, without clearing.
    QByteArray URLEncodedINI() const;
    void SetURLEncodedINI(const QByteArray &text);

    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }
    QString DefRegKey() const { return FDefRegKey; }
    void SetDefRegKey(const QString &key) { FDefRegKey = key; }
    bool LiveRegUpdate() const { return FLiveRegUpdate; }
    void SetLiveRegUpdate(bool on) { FLiveRegUpdate = on; }
    // The store behind the registry form; null (the default) means Registry::Instance().
    Registry *RegistryStore() const { return FRegistry; }
    void SetRegistryStore(Registry *store) { FRegistry = store; }

protected:
    // Called by Add before it changes anything; the base writes through to the
    // registry when LiveRegUpdate is on.
    virtual void ValueChanging(const QString &name, const QString &newValue, const QString &oldValue);
    void Changed();

private:
    struct TValueListString
    {
        QString Name;
        QString Value;
        std::unique_ptr<TValueList> SubItem;
        std::vector<std::unique_ptr<TValueList>> ReplacedSubItems;
        QObject *_Object = nullptr;
    };

    void AppendRaw(const QString &name, const QString &value);
    void RebuildHash() const;
    void InvalidateHash() { FHashValid = false; }
    TValueListString *Entry(const QString &name) const;
    TValueListString &EnsureEntry(const QString &name);
    Registry &Store() const;

    std::vector<std::unique_ptr<TValueListString>> FList;
    mutable QHash<QString, int> FHash; // upper-cased name → highest index
    mutable bool FHashValid = false;
    TNotifyEvent FOnChange;
    QString FDefRegKey;
    bool FLiveRegUpdate = false;
    Registry *FRegistry = nullptr;
};
