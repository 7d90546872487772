#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <future>
#include <memory>

class QBuffer;
class QTimer;
class TProject;
class TProjectReadSteps;

// Opens a project file without holding the window up: its bytes are read into a
// project aside, a few milliseconds of steps per turn of the event loop, and the
// window takes that project over at the end. Cancelled, the project being read goes
// and the open project stays exactly as it was.
class TProjectOpener : public QObject
{
    Q_OBJECT
public:
    // Bytes: the whole file, starting with the project magic.
    TProjectOpener(TProject &Target, QByteArray Bytes, QObject *Parent = nullptr);
    // The file is read into memory by a worker first: taking tens of megabytes in
    // costs the thread that does it far more than a turn. A file that cannot be read,
    // or is no project, ends in Refused() and nothing is read aside.
    TProjectOpener(TProject &Target, const QString &FileName, QObject *Parent = nullptr);
    ~TProjectOpener() override;

    // Reads in slices of about SliceMs, one turn of the event loop each.
    void Start(int SliceMs = 20);
    // Reads whatever is left now, in this turn.
    void RunToEnd();
    // Stops reading and drops what was read aside. Read() is not emitted.
    void Cancel();

    bool Running() const;
    // How much of the file has been read, 0 to 100.
    int Percent() const;
    // Once read: the message of the damage that stopped the read, empty for a whole file.
    QString Error() const { return FError; }
    // Once read: hands what was read to the target project (see TProject::Adopt).
    void Adopt();

signals:
    void Progress(int Percent);
    // The file could not be read or is of another kind (Message says which).
    void Refused(const QString &Message);
    // The reading ended, at the end of the file or at a damaged block.
    void Read();

private:
    void RunSlice();
    // Makes the reading steps over the file's bytes.
    void BeginSteps();
    // The worker reading the file: true while it is at it; once it is done, the steps
    // begin, or the file is refused.
    bool FilePending();
    void WaitForFile();
    // A worker (the file's or the pictures') is still at it.
    bool WorkerBusy();
    // One step; false once the reading has ended. PictureWorker: the picture block
    // goes to a worker thread.
    bool StepOnce(bool PictureWorker);
    // The picture block is read by a worker; true while it is at it.
    bool PicturesPending();
    void WaitForPictures();

    TProject &FTarget;
    QByteArray FBytes;
    std::unique_ptr<QBuffer> FStream;
    std::unique_ptr<TProject> FAside;
    std::unique_ptr<TProjectReadSteps> FSteps;
    std::future<qint64> FPictures;
    struct TFileRead
    {
        QByteArray Bytes;
        QString Error;
    };
    std::future<TFileRead> FFile;
    QTimer *FTimer = nullptr;
    int FSliceMs = 20;
    bool FEnded = false;
    QString FError;
};
