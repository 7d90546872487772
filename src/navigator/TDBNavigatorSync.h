#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class TDBRecordCache;
class TNLServerCoonnectionManager;

// The navigator's conversation with the inventory server: the refresh cycle (changed
// records, then the names of all records), saving edits, deleting records and adding
// a copy of one. Replies are numbered, so one that was overtaken by a later reply
// never undoes what that reply brought.
class TDBNavigatorSync : public QObject
{
    Q_OBJECT
public:
    // Message numbers of the replies.
    enum { mRecords = 1268, mNames = 1269, mUpdate = 1270, mDelete = 1271, mCopy = 1272 };

    TDBNavigatorSync(TNLServerCoonnectionManager &Manager, TDBRecordCache &Cache, QObject *Parent = nullptr);

    static QString CopyExistsText() { return QStringLiteral("Записть с таким именем DNS уже есть в базе данных"); }
    static QString CopyErrorTitle() { return QStringLiteral("Ошибка добавления записи"); }
    static QString BadNameText() { return QStringLiteral("Имя записи должно быть DNS именем узла"); }
    static QString SaveFailedText() { return QStringLiteral("Не удалось сохранить данные в"); }
    static QString SaveFailedTitle() { return QStringLiteral("Ошибка обновления базы данных"); }

    // The changed-records filter for the last stamp (records of the same second are
    // fetched again: a merge of what is already here changes nothing).
    static QString ChangedSince(const QString &MaxData);

    // One refresh cycle; nothing is sent while the previous cycle is still awaited.
    void DoRequest();
    // "Обновить": every record is fetched again.
    void RefreshAll();
    bool Refreshing() const;
    // dbupdate of every pending edit; false when there is nothing to send.
    bool SaveChanges();
    bool Saving() const { return FSaveInFlight > 0; }
    void DeleteItems(const QStringList &Names);
    // Refuses (Error set, nothing sent) a new name that exists here or is no host name.
    bool AddItemCopy(const QString &Source, const QString &NewName, QString *Error);

signals:
    void Merged(int ChangedRecords);
    void Dropped(const QStringList &Names);
    // Failed: the records still pending after a save.
    void Saved(const QStringList &Failed);
    void Deleted(const QStringList &Names);
    void CopyAdded(const QString &NewName);
    // A reply that could not be used: Title and Text for the user.
    void ReplyError(int Message, const QString &Title, const QString &Text);

private:
    void Send(const QString &Action, const QList<QPair<QString, QString>> &Fields, int Message,
              std::function<void(const QStringList &Payload)> Handle);
    void Arrived(int Message);
    bool ReadReply(int Message, const QStringList &Reply, QStringList &Payload);
    void CopyArrived(const QStringList &Payload);
    // Reads a records reply on a worker thread, then merges it here.
    void ReadRecords(const QStringList &Payload, quint64 SentAt);

    TNLServerCoonnectionManager &FManager;
    TDBRecordCache &FCache;
    int FRecordsInFlight = 0;
    int FRecordsReading = 0; // replies being read before their merge
    int FNamesInFlight = 0;
    int FSaveInFlight = 0;
    static constexpr qint64 kStallMs = 60000;
    QElapsedTimer FRefreshSent;
    quint64 FRecordsApplied = 0;
    quint64 FNamesApplied = 0;
};
