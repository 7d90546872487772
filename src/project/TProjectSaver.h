#pragma once
#include "project/TProjectFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class QBuffer;
class QTimer;
class TProject;
class TProjectWriteSteps;

// Saves a project without holding the window up: the file's bytes are built from the
// project a few milliseconds per turn of the event loop, each map whole in one turn,
// then the backup and the file are written on a thread of their own (a temporary file
// renamed over the old one, so the old file or the whole new one is always there).
// A map changed after it was built into the bytes stays changed for the next save.
class TProjectSaver : public QObject
{
    Q_OBJECT
public:
    TProjectSaver(TProject &Project, QString FileName, QDateTime Now, QObject *Parent = nullptr);
    // Waits for the file to be written.
    ~TProjectSaver() override;

    void Start(int SliceMs = 20);
    // Whatever is left, now: the rest of the bytes and the write; Saved() is emitted
    // before this returns.
    void Finish();

    bool Running() const { return !FEnded; }
    // Once saved: the backup's messages for the user, and why the write failed (empty
    // when the new file is in place).
    QStringList Messages() const { return FMessages; }
    QString Error() const { return FError; }

signals:
    void Progress(int Percent);
    void Saved();

private:
    // Builds for SliceMs (all of it when negative); false when the build failed.
    bool Build(int SliceMs);
    void BuildSlice();
    void StartWriting();
    void Store();
    void End();

    TProject &FProject;
    QString FFileName;
    QDateTime FNow;
    TProjectFile::TBackUp FBackUp;
    QByteArray FBytes;
    qint64 FExpected = 1;
    std::unique_ptr<QBuffer> FStream;
    std::unique_ptr<TProjectWriteSteps> FSteps;
    QTimer *FTimer = nullptr;
    int FSliceMs = 20;
    std::thread FWriter;
    bool FEnded = false;
    QStringList FMessages;
    QString FError;
};
