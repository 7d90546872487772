#pragma once
#include "project/TTreeStructList.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TGObjectList;
class TMenuHost;
class TGPictureList;
class TProjectMap;
class TValueList;

// Everything a project file holds, without any window: the picture store, the
// templates, the maps, the user menus, toolbars and commands, the navigator's
// grouping pages and column sets, the server binding and the project properties.
// The picture store is the process-wide one unless another is given: opening a
// project replaces its content.
class TProject
{
public:
    using TMapFactory = std::function<std::unique_ptr<TProjectMap>()>;

    TProject();
    explicit TProject(TGPictureList &Pictures);
    ~TProject();
    TProject(const TProject &) = delete;
    TProject &operator=(const TProject &) = delete;

    // The 20 bytes a project file starts with.
    static const QByteArray &Magic();
    // Where a new project keeps its backups: the user's data folder + "Halvo/korvane/korvane map backup/".
    static QString DefaultBackUpFolder();
    // Shown for a file that does not start with the magic.
    static QString NotAProjectMessage();

    // Makes the maps a project reads (headless TProjectMapData by default).
    void SetMapFactory(TMapFactory Factory);
    std::unique_ptr<TProjectMap> CreateMap() const;

    TGPictureList &Pictures() const { return *FPictures; }
    TGObjectList &Shablon() const { return *FShablon; }

    int MapCount() const { return int(FMaps.size()); }
    TProjectMap *Maps(int Index) const { return FMaps.at(Index).get(); }
    int AddMap(std::unique_ptr<TProjectMap> Map);
    std::unique_ptr<TProjectMap> ExtractMap(int Index);
    void ClearMaps();

    // The user menus, toolbars and commands; the same object for the project's life.
    TMenuHost &MenuHost() const { return *FMenuHost; }
    TTreeStructList &TreeStructs() { return FTreeStructs; }
    const TTreeStructList &TreeStructs() const { return FTreeStructs; }
    TValueList &ColSets() const { return *FColSets; }

    bool ServerBinding() const { return FServerBinding; }
    void SetServerBinding(bool Value) { FServerBinding = Value; }
    QString ServerAdress() const { return FServerAdress; }
    void SetServerAdress(const QString &Value) { FServerAdress = Value; }
    QString ServerLogin() const { return FServerLogin; }
    void SetServerLogin(const QString &Value) { FServerLogin = Value; }

    bool BackUpOnSave() const { return FBackUpOnSave; }
    void SetBackUpOnSave(bool Value) { FBackUpOnSave = Value; }
    quint32 BackUpDelOld() const { return FBackUpDelOld; }
    void SetBackUpDelOld(quint32 Value) { FBackUpDelOld = Value; }
    QString BackUpFolder() const { return FBackUpFolder; }
    void SetBackUpFolder(const QString &Value) { FBackUpFolder = Value; }
    QString ProjectComment() const { return FProjectComment; }
    void SetProjectComment(const QString &Value) { FProjectComment = Value; }

    // Whether the last file read held the four properties (older files end before them).
    bool HadProperties() const { return FHadProperties; }
    quint8 EndByte() const { return FEndByte; }

    // The data side of "new project": no pictures, no templates, one new map, the
    // backup properties of a new project, no server binding. The comment, the menus,
    // the grouping pages and the column sets stay.
    void NewProject();

    // About the bytes the project's file takes, from the pictures as they are now and
    // the rest as last read or written, with room to grow; never less than the truth
    // unless the maps grew by more than a quarter since.
    qint64 StreamSizeHint() const;

    // Blocks 1 to 13: everything but the end byte.
    qint64 WriteBlocks(QIODevice &Stream);
    // The whole file: the blocks and the end byte 0.
    qint64 WriteToStream(QIODevice &Stream);

    // Reads a whole project from the stream's position. False, with nothing read past
    // the magic and nothing changed, when the bytes are not a project. A damaged file
    // raises EKorvaneError and leaves this project (and the picture store) as it was;
    // a good one replaces everything. The four properties keep their values when the
    // file ends before them.
    bool ReadFromStream(QIODevice &Stream);
    // The main window's way of reading: straight into this project, its maps dropped
    // first. False, with nothing read past the magic and nothing changed, when the bytes
    // are not a project. A damaged block raises EKorvaneError and keeps what was read
    // before it (the picture store already replaced, the templates and the maps read
    // so far); the blocks after it keep their values.
    bool ReadInPlace(QIODevice &Stream);

    // Reading aside in steps (see TProjectReadSteps): a project with a store of its own
    // and this project's map factory and properties, to be read into and then adopted.
    std::unique_ptr<TProject> CreateAside() const;
    // Takes over what Read holds: everything, or, after a damaged block, the blocks read
    // before it, the templates and the maps read so far; the blocks after it keep
    // their values here.
    void Adopt(TProject &Read);

private:
    friend class TProjectReadSteps;
    friend class TProjectWriteSteps;
    explicit TProject(std::unique_ptr<TGPictureList> OwnPictures, const TProject &Current);
    void ReadBlocks(QIODevice &Stream);

    std::unique_ptr<TGPictureList> FOwnPictures;
    // A project read aside: the first picture user its read could have made.
    unsigned long long FFirstUserSerial = 0;
    TGPictureList *FPictures;
    // Whether the file's picture block began with the store's mark (a read project
    // only): Adopt then takes its pictures over, else the store keeps its own.
    bool FPicturesRead = false;
    // How far a read of this project came (a TProjectReadSteps block).
    int FBlocksRead = 0;
    std::unique_ptr<TGObjectList> FShablon;
    std::vector<std::unique_ptr<TProjectMap>> FMaps;
    std::unique_ptr<TMenuHost> FMenuHost;
    TTreeStructList FTreeStructs;
    std::unique_ptr<TValueList> FColSets;
    bool FServerBinding = false;
    QString FServerAdress;
    QString FServerLogin;
    bool FBackUpOnSave = true;
    quint32 FBackUpDelOld = 1;
    QString FBackUpFolder;
    QString FProjectComment;
    // The bytes of the last file read or written, all but the picture store's block.
    qint64 FStreamSizeWithoutPictures = 0;
    bool FHadProperties = true;
    quint8 FEndByte = 0;
    TMapFactory FMapFactory;
};
