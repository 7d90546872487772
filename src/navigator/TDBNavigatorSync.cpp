/*
 * Sends the navigator's requests to one server script through the connection manager and turns the
 * answers into cache changes and signals. Each request goes through Send. If this object is gone,
 * the answer is dropped. Otherwise Send clears the in-flight counter for the message number,
 * checks the reply, and only then calls the handler. A refresh cycle sends a changed-records
 * request and a names request, each stamped with a value of the cache's clock. Records replies are
 * parsed on a worker thread and merged back on the main thread, and stale replies are ignored by
 * comparing stamps.
 */
#include "navigator/TDBNavigatorSync.h"

#include "core/TValueList.h"
#include "hosts/HostAddress.h"
#include "navigator/TDBParsedReply.h"
#include "navigator/TDBRecordCache.h"
#include "server/ServerReply.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

namespace {

// The list's comma text: an item holding a blank, a comma, a quote or a control
// character goes in double quotes with its quotes doubled.
QString CommaText(const QStringList &Items)
{
    // An empty item is quoted too, so it still stands as an item. Example: the items a b, c and
    // x"y give "a b",c,"x""y".
    QStringList out;
    for (const QString &item : Items) {
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (c.unicode() <= 0x20 || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        out << (quote ? QLatin1Char('"') + QString(item).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                            QLatin1Char('"')
                      : item);
    }
    return out.join(QLatin1Char(','));
}

} // namespace

TDBNavigatorSync::TDBNavigatorSync(TNLServerCoonnectionManager &Manager, TDBRecordCache &Cache, QObject *Parent)
    : QObject(Parent), FManager(Manager), FCache(Cache)
{
}

QString TDBNavigatorSync::ChangedSince(const QString &MaxData)
{
    // The stamp goes in as it is. The cache keeps only stamps without quotes, backslashes or
    // control characters, so a stamp cannot end the quoted value early.
    return QStringLiteral("(LastUpdate>=\"") + MaxData + QStringLiteral("\")");
}

void TDBNavigatorSync::Send(const QString &Action, const QList<QPair<QString, QString>> &Fields, int Message,
                            std::function<void(const QStringList &Payload)> Handle)
{
    QList<TSampeFormField> fields;
    for (const auto &[name, value] : Fields)
        fields << TSampeFormField{name, value};
    // The answer can come after this object is destroyed. The guard then makes the callback do
    // nothing, so Handle, which may use this, never runs on a dead object.
    QPointer<TDBNavigatorSync> self(this);
    FManager.SampleRequest(QStringLiteral("korvanetools.php?action=") + Action, this, fields, Message,
                           [self, Handle, Message](int, const QStringList &Reply) {
                               if (!self)
                                   return;
                               // The counter is cleared before the reply is checked, so an error
                               // reply also ends the wait.
                               self->Arrived(Message);
                               QStringList payload;
                               if (self->ReadReply(Message, Reply, payload))
                                   Handle(payload);
                           });
}

bool TDBNavigatorSync::ReadReply(int Message, const QStringList &Reply, QStringList &Payload)
{
    // An empty reply means the request itself failed. A reply that ServerReply::IsOk rejects is
    // shown to the user whole, one line per line.
    if (Reply.isEmpty()) {
        emit ReplyError(Message, QStringLiteral("Ошибка"), QStringLiteral("Ошибка обращения к серверу"));
        return false;
    }
    if (!ServerReply::IsOk(Reply, &Payload)) {
        emit ReplyError(Message, QStringLiteral("Ошибка сервера"), Reply.join(QLatin1String("\r\n")));
        return false;
    }
    return true;
}

void TDBNavigatorSync::Arrived(int Message)
{
    // Counters are set to zero, not decremented, so one answer ends the wait for its kind of
    // request. Delete and copy answers have no counter.
    if (Message == mRecords)
        FRecordsInFlight = 0;
    else if (Message == mNames)
        FNamesInFlight = 0;
    else if (Message == mUpdate)
        FSaveInFlight = 0;
}

// True while a records reply is being parsed, or while a records or names request is unanswered
// and was sent less than kStallMs ago. Example: a request sent at 0 s that is still unanswered at
// 61 s no longer blocks, and DoRequest sends again.
bool TDBNavigatorSync::Refreshing() const
{
    // A request whose login was abandoned never answers; after a while the cycle
    // stops waiting for it.
    return FRecordsReading > 0 || ((FRecordsInFlight > 0 || FNamesInFlight > 0) && FRefreshSent.isValid() &&
                                   FRefreshSent.elapsed() < kStallMs);
}

void TDBNavigatorSync::DoRequest()
{
    if (Refreshing())
        return;
    // The timer restarts only when a cycle really goes out, so the stall limit counts from the
    // last send.
    FRefreshSent.start();
    QStringList columns;
    const TValueList &fields = FManager.FieldList();
    for (int i = 0; i < fields.Count(); ++i)
        if (TDBRecordCache::IsFieldName(fields.Names(i)))
            columns << fields.Names(i);

    // Each request takes its own clock value. The handlers use it to tell older replies from newer
    // ones, and for names, to tell which records were touched after the request left.
    const quint64 recordsSent = FCache.Tick();
    ++FRecordsInFlight;
    Send(QStringLiteral("filter_get"),
         {{QStringLiteral("fields"), columns.join(QLatin1Char(','))},
          {QStringLiteral("filter"), ChangedSince(FCache.MaxData())}},
         mRecords, [this, recordsSent](const QStringList &Payload) { ReadRecords(Payload, recordsSent); });
    const quint64 namesSent = FCache.Tick();
    ++FNamesInFlight;
    // The filter (true) with only nHost asked for makes the reply list every name on the server.
    Send(QStringLiteral("filter_get"), {{QStringLiteral("fields"), QStringLiteral("nHost")},
                                        {QStringLiteral("filter"), QStringLiteral("(true)")}},
         mNames, [this, namesSent](const QStringList &Payload) {
             // A names reply older than one already applied is ignored.
             if (namesSent < FNamesApplied)
                 return;
             FNamesApplied = namesSent;
             QStringList present;
             present.reserve(Payload.size());
             for (const QString &line : Payload) {
                 // Names are cut at the first '=' and trimmed, as TDBParsedReply::Read does, so
                 // both readings agree.
                 const qsizetype eq = line.indexOf(QLatin1Char('='));
                 const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
                 if (!name.isEmpty())
                     present << name;
             }
             // Only records missing from the list and last touched at or before namesSent are
             // dropped.
             const QStringList dropped = FCache.DropMissing(present, namesSent);
             if (!dropped.isEmpty())
                 emit Dropped(dropped);
         });
}

void TDBNavigatorSync::ReadRecords(const QStringList &Payload, quint64 SentAt)
{
    // The counter rises before the worker starts, so Refreshing stays true until the merge ends
    // and no new cycle overlaps the parse.
    ++FRecordsReading;
    QPointer<TDBNavigatorSync> self(this);
    QThreadPool::globalInstance()->start([self, Payload, SentAt] {
        // The parse needs no cache, so it runs on the pool. The result is shared so the queued
        // lambda can hold it.
        auto reply = std::make_shared<TDBParsedReply>(TDBParsedReply::Read(Payload));
        // Back on the main thread, where the page may be gone by now.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, reply, SentAt] {
                if (!self)
                    return;
                --self->FRecordsReading;
                // A reply overtaken by a later one would put older values back; one
                // asked for before the records were cleared belongs to what was there.
                if (SentAt < self->FRecordsApplied || SentAt < self->FCache.ClearedAt())
                    return;
                // Example: replies are sent at 5 and 8, and 8 merges first. When 5 arrives it is
                // dropped, because 5 < 8.
                self->FRecordsApplied = SentAt;
                emit self->Merged(self->FCache.Merge(*reply));
            },
            Qt::QueuedConnection);
    });
}

void TDBNavigatorSync::RefreshAll()
{
    // The reset stamp makes the next records request ask for everything. If a cycle is still
    // awaited, DoRequest sends nothing and the stamp waits for the next cycle.
    FCache.SetMaxData(TDBRecordCache::NoDataStamp());
    DoRequest();
}

bool TDBNavigatorSync::SaveChanges()
{
    // Filled with each record's key and the exact values sent, so SaveDone can tell which edits
    // were saved.
    auto sent = std::make_shared<QHash<QString, QHash<int, QString>>>();
    const QByteArray payload = FCache.ChangesPayload(sent.get());
    if (sent->isEmpty())
        return false;
    FSaveInFlight = 1;
    Send(QStringLiteral("dbupdate"), {{QStringLiteral("newvalues"), QString::fromUtf8(payload)}}, mUpdate,
         [this, sent](const QStringList &Payload) {
             // Each non-empty line of the answer names a record the server did not save.
             QStringList failed;
             for (const QString &line : Payload)
                 if (!line.trimmed().isEmpty())
                     failed << line.trimmed();
             FCache.SaveDone(*sent, failed);
             QStringList pending;
             // Failed records that were deleted here meanwhile are not reported.
             for (const QString &name : failed)
                 if (FCache.Find(name))
                     pending << name;
             emit Saved(pending);
         });
    return true;
}

void TDBNavigatorSync::DeleteItems(const QStringList &Names)
{
    if (Names.isEmpty())
        return;
    // The answer lists the names the server deleted. Only those found here are removed and
    // reported.
    Send(QStringLiteral("delitems"), {{QStringLiteral("itemstodel"), CommaText(Names)}}, mDelete,
         [this](const QStringList &Payload) {
             QStringList names;
             for (const QString &line : Payload)
                 if (!line.trimmed().isEmpty())
                     names << line.trimmed();
             emit Deleted(FCache.Remove(names));
         });
}

bool TDBNavigatorSync::AddItemCopy(const QString &Source, const QString &NewName, QString *Error)
{
    // The checks run in order, so a missing source is reported before a taken or bad name. The
    // trimmed name is what gets sent.
    const QString name = NewName.trimmed();
    QString error;
    if (!FCache.Find(Source))
        error = QStringLiteral("Исходная запись не найдена");
    else if (FCache.Find(name))
        error = CopyExistsText();
    else if (!hostaddress::IsHostName(name))
        error = BadNameText();
    if (!error.isEmpty()) {
        if (Error)
            *Error = error;
        return false;
    }
    Send(QStringLiteral("additemcopy"), {{QStringLiteral("sourceitem"), Source}, {QStringLiteral("newitem"), name}},
         mCopy, [this](const QStringList &Payload) { CopyArrived(Payload); });
    return true;
}

void TDBNavigatorSync::CopyArrived(const QStringList &Payload)
{
    // The answer's first line is the new name, '=', then the source. Without '=' the source is
    // empty and AddCopy refuses it.
    const QString line = Payload.value(0);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString newName = (eq < 0 ? line : line.left(eq)).trimmed();
    const QString source = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    // If a record with the new name has arrived here meanwhile, no copy is made and the user is
    // told that it exists.
    if (FCache.Find(newName)) {
        emit ReplyError(mCopy, CopyErrorTitle(), CopyExistsText());
        return;
    }
    if (!newName.isEmpty() && FCache.AddCopy(source, newName))
        emit CopyAdded(newName);
}
