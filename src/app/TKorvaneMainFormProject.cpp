// The main window's project: new, open, save and save as, the project's backups, and
// the reading of a whole project into the window's maps and templates.
#include "app/TKorvaneMainForm.h"
#include "app/TMainFormServer.h"

#include "app/TMapListPage.h"
#include "app/TRecentFiles.h"
#include "app/TShablonTreeView.h"
#include "app/TWindowProjectMap.h"
#include "core/EKorvaneError.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectBackup.h"
#include "project/TProjectFile.h"
#include "project/TProjectOpener.h"
#include "project/TProjectSaver.h"
#include "widgets/DeleteInTurns.h"
#include "widgets/WorkProgress.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

const QString kProgramCaption = QStringLiteral("Korvane");
const QString kProjectFilter = QStringLiteral("Карты сетей|*.net");
const QString kProjectExt = QStringLiteral(".net");
const QString kMapListTitle = QStringLiteral("Схемы включенные в проект");
const QString kSaveQuestion = QStringLiteral("Текущий проект был изменен, сохранить?");
const QString kSaveCaption = QStringLiteral("Сохранение проекта");
// Maps of this many objects on take a turn of the event loop each to free.
constexpr int kLargeMapObjects = 1000;
const QString kSavingLabel = QStringLiteral("Сохранение проекта \"%1\"...");
const QString kOpeningLabel = QStringLiteral("Открытие проекта \"%1\"...");

} // namespace

void TKorvaneMainForm::CreateProject()
{
    FProject = std::make_unique<TProject>();
    // The maps a project reads are the window's editors.
    FProject->SetMapFactory([this] {
        TGObjEditor *map = CreateMap();
        FMapsBeingRead.append(map);
        return std::make_unique<TWindowProjectMap>(map);
    });
    connect(PublicAction(QStringLiteral("mCreate")), &QAction::triggered, this, [this] { mCreate(); });
    connect(PublicAction(QStringLiteral("mOpen")), &QAction::triggered, this, [this] { mOpen(); });
    connect(PublicAction(QStringLiteral("mSave")), &QAction::triggered, this, [this] { mSave(); });
    connect(PublicAction(QStringLiteral("mSaveAs")), &QAction::triggered, this, [this] { mSaveAs(); });
    QAction *fromServer = PublicAction(QStringLiteral("mOpenNLURL"));
    connect(fromServer, &QAction::triggered, this, [this] { FServer->NewProjectFromServer(); });
    fromServer->setEnabled(true);
}

TGObjectList &TKorvaneMainForm::Shablon() const
{
    return FProject->Shablon();
}

// ---------------------------------------------------------------------------------
// Commands

void TKorvaneMainForm::mCreate()
{
    if (!SaveChangesFirst())
        return;
    FMapTab->setUpdatesEnabled(false);
    {
        // The strip would bring the map list up once it is empty; the new map's tab
        // comes in its place.
        const QSignalBlocker quiet(FMapTab);
        while (FMapTab->count() > 0)
            FMapTab->RemovePage(FMapTab->count() - 1);
    }
    FreeMaps();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The templates, the pictures and the backup properties of a new project, and one
    // new map; the menus, the grouping pages, the column sets and the comment stay.
    FProject->NewProject();
    FServer->ProjectCleared();
    ForgetPictureChanges();
    TakeMapsFromProject();
    FillShablonTree();
    FFileName.clear();
    SetProjectName(QString());
    FMapTab->setUpdatesEnabled(true);
    if (!FMaps.isEmpty()) {
        TGObjEditor *map = FMaps.first();
        map->SetChanged(false);
        ShowMap(map, map->ReadOnly());
        UpdateMapPrewiew();
    }
    if (FMapTab->count() > 0)
        FMapTab->setCurrentIndex(0);
    FSaveWanted = false;
    UpdateActions();
}

void TKorvaneMainForm::mOpen(const QString &param)
{
    QString path = param;
    if (path.isEmpty()) {
        int type = 1;
        const QStringList names = FHooks.ChooseFiles(this, TShellHooks::fdOpen, kProjectFilter, kProjectExt, type);
        if (names.isEmpty())
            return;
        path = names.first();
    }
    OpenProject(path, true);
}

void TKorvaneMainForm::mSave()
{
    if (!PublicAction(QStringLiteral("mSave"))->isEnabled())
        return;
    if (FFileName.isEmpty()) {
        mSaveAs();
        return;
    }
    // Published maps go to their server first; the user may keep them as copies.
    if (!FServer->BeforeSave())
        return;
    if (FSaving)
        FSaving->Finish();
    LendMapsToProject();
    // The bytes are built from the project as it is now, a large one in slices behind
    // a progress bar, and written on a thread of their own; what changes from here on
    // wants another save.
    const bool small = FProject->StreamSizeHint() < FLargeProjectBytes;
    auto *saver = new TProjectSaver(*FProject, FFileName, QDateTime::currentDateTime(), this);
    connect(saver, &TProjectSaver::Saved, this, [this, saver] { ProjectFileWritten(saver); });
    FSaveWanted = false;
    if (small) {
        saver->Finish();
        return;
    }
    FSaving = saver;
    QProgressDialog *progress = WorkProgress::Create(this, kSavingLabel.arg(QFileInfo(FFileName).fileName()), false);
    connect(saver, &TProjectSaver::Progress, progress, &QProgressDialog::setValue);
    connect(saver, &TProjectSaver::Saved, progress, &QWidget::close);
    saver->Start();
}

void TKorvaneMainForm::ProjectFileWritten(TProjectSaver *saver)
{
    FSaving = nullptr;
    saver->deleteLater();
    if (!saver->Error().isEmpty()) {
        // Writing the maps marked them saved; the file does not hold them, so the
        // project stays changed.
        FSaveWanted = true;
        Ask(QMessageBox::Critical, kProgramCaption, saver->Error(), QMessageBox::Ok);
        UpdateActions();
        return;
    }
    ShowMessages(TProjectBackup::Caption(), saver->Messages());
    ProjectSaved();
}

void TKorvaneMainForm::mSaveAs(const QString &param)
{
    QString path = param.trimmed();
    if (path.isEmpty()) {
        int type = 1;
        const QStringList names = FHooks.ChooseFiles(this, TShellHooks::fdSave, kProjectFilter, kProjectExt, type);
        if (names.isEmpty())
            return;
        path = names.first();
    }
    EnableSave();
    FFileName = QFileInfo(path).absoluteFilePath();
    SetProjectName(FFileName);
    mSave();
}

void TKorvaneMainForm::DoBackUp()
{
    ShowMessages(TProjectBackup::Caption(),
                 TProjectBackup::DoBackUp(FFileName, FProject->BackUpFolder(), FProject->BackUpDelOld()));
}

// ---------------------------------------------------------------------------------
// Opening

void TKorvaneMainForm::OpenProject(const QString &fileName, bool deferred)
{
    if (deferred) {
        FFileToBeOpened = fileName;
        QMetaObject::invokeMethod(this, [this] { OpenProject(FFileToBeOpened, false); }, Qt::QueuedConnection);
        return;
    }
    if (!SaveChangesFirst() || fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        Ask(QMessageBox::Warning, TProjectFile::OpenErrorCaption(), TProjectFile::NotFoundMessage(), QMessageBox::Ok);
        return;
    }
    const QString fullName = info.absoluteFilePath();
    FMapsBeingRead.clear();
    // The file is read aside, the open project staying as it is until the read is
    // over: a small one in this turn, a large one in slices behind a progress bar,
    // its bytes taken in by a worker (tens of megabytes cost far more than a turn).
    TProjectOpener *opener = nullptr;
    if (info.size() >= FLargeProjectBytes) {
        opener = new TProjectOpener(*FProject, fileName, this);
        // A file of another kind is turned away before anything of the open project
        // goes: its maps, tabs, file name, caption and changed state all stay.
        connect(opener, &TProjectOpener::Refused, this, [this, opener](const QString &message) {
            FOpening = nullptr;
            opener->deleteLater();
            Ask(QMessageBox::Warning, TProjectFile::OpenErrorCaption(), message, QMessageBox::Ok);
        });
    } else {
        QByteArray bytes;
        QString readError;
        if (!TProjectFile::ReadFileBytes(fileName, bytes, readError)) {
            Ask(QMessageBox::Warning, TProjectFile::OpenErrorCaption(), readError, QMessageBox::Ok);
            return;
        }
        if (!bytes.startsWith(TProject::Magic())) {
            Ask(QMessageBox::Warning, TProjectFile::OpenErrorCaption(), TProject::NotAProjectMessage(),
                QMessageBox::Ok);
            return;
        }
        opener = new TProjectOpener(*FProject, std::move(bytes), this);
    }
    connect(opener, &TProjectOpener::Read, this, [this, opener, fullName] { ProjectFileRead(opener, fullName); });
    if (info.size() < FLargeProjectBytes) {
        opener->RunToEnd();
        return;
    }
    FOpening = opener;
    QProgressDialog *progress = WorkProgress::Create(this, kOpeningLabel.arg(info.fileName()), true);
    connect(opener, &TProjectOpener::Progress, progress, &QProgressDialog::setValue);
    connect(opener, &QObject::destroyed, progress, &QWidget::close);
    // The bar closing at the end of the read says "cancelled" too: only a read still
    // going is cancelled.
    connect(progress, &QProgressDialog::canceled, this, [this, opener] {
        if (FOpening == opener)
            CancelOpening(opener);
    });
    opener->Start();
}

void TKorvaneMainForm::CancelOpening(TProjectOpener *opener)
{
    opener->Cancel();
    // The maps made for the file go; the open project never saw them.
    for (const QPointer<TGObjEditor> &map : std::as_const(FMapsBeingRead))
        if (map) {
            map->setParent(nullptr);
            map->deleteLater();
        }
    FMapsBeingRead.clear();
    FOpening = nullptr;
    opener->deleteLater();
}

void TKorvaneMainForm::ProjectFileRead(TProjectOpener *opener, const QString &fullName)
{
    FOpening = nullptr;
    const std::unique_ptr<TProjectOpener, void (*)(TProjectOpener *)> done(opener, [](TProjectOpener *o) {
        o->deleteLater();
    });
    FRecentFiles->Add(fullName);
    FMapTab->setUpdatesEnabled(false);
    while (FMapTab->count() > 0)
        FMapTab->RemovePage(FMapTab->count() - 1);
    FMapTab->setUpdatesEnabled(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FInternalChange = true;
    try {
        TakeReadProject([opener] {
            opener->Adopt();
            if (!opener->Error().isEmpty())
                throw EKorvaneError(opener->Error());
        }, true);
    } catch (const EKorvaneError &error) {
        FInternalChange = false;
        // What was read stays to be looked at, but it is not that file: saving it must
        // not write over the damaged file, nor over the project opened before.
        FFileName.clear();
        SetProjectName(QString());
        FSaveWanted = false;
        UpdateActions();
        Ask(QMessageBox::Critical, kProgramCaption, error.Message(), QMessageBox::Ok);
        return;
    }
    FFileName = fullName;
    SetProjectName(FFileName);
    FInternalChange = false;
    FSaveWanted = false;
    UpdateActions();
}

bool TKorvaneMainForm::LoadProjectFromStream(QIODevice &stream, bool showMapList)
{
    if (stream.peek(TProject::Magic().size()) != TProject::Magic()) {
        if (showMapList)
            MapSelectorView();
        if (TGObjEditor *map = ActiveMap())
            SetROToolMode(map->ReadOnly());
        UpdateMapPrewiew();
        UpdateActions();
        return false;
    }
    FMapsBeingRead.clear();
    TakeReadProject([this, &stream] { FProject->ReadInPlace(stream); }, showMapList);
    return true;
}

void TKorvaneMainForm::TakeReadProject(const std::function<void()> &read, bool showMapList)
{
    if (showMapList)
        MapSelectorView();
    FMapTab->setUpdatesEnabled(false);
    FPanel3->setUpdatesEnabled(false);
    std::exception_ptr failure;
    NavigatorProjectOpened();
    FreeMaps();
    try {
        read();
    } catch (...) {
        failure = std::current_exception();
    }
    TakeMapsFromProject();
    FillShablonTree();
    RebuildUserToolBars();
    if (!failure)
        FServer->ProjectRead();

    FMapTab->setUpdatesEnabled(true);
    if (TGObjEditor *map = ActiveMap())
        SetROToolMode(map->ReadOnly());
    UpdateMapPrewiew();
    if (showMapList)
        MapSelectorView();
    FPanel3->setUpdatesEnabled(true);
    UpdateActions();
    if (failure)
        std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------------
// Helpers

bool TKorvaneMainForm::SaveChangesFirst()
{
    // A save under way ends first: what follows may take the project apart.
    if (FSaving)
        FSaving->Finish();
    QAction *save = PublicAction(QStringLiteral("mSave"));
    if (!save->isEnabled())
        return true;
    switch (Ask(QMessageBox::Question, kSaveCaption, kSaveQuestion,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        save->trigger();
        return true;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TKorvaneMainForm::SetProjectName(const QString &fileName)
{
    if (fileName.isEmpty()) {
        setWindowTitle(kProgramCaption);
        FPanel3->SetTitle(kMapListTitle);
        return;
    }
    const QString name = QFileInfo(fileName).completeBaseName();
    setWindowTitle(name + QStringLiteral(" - ") + kProgramCaption);
    FPanel3->SetTitle(kMapListTitle + QStringLiteral(" \"") + name + QLatin1Char('"'));
}

void TKorvaneMainForm::FreeMaps()
{
    for (int i = FMapTab->count() - 1; i >= 0; --i)
        if (FMapTab->Kind(i) == TMapTabStrip::pkMap)
            FMapTab->RemovePage(i);
    FPanel3->Clear();
    PutInScrollBox(nullptr);
    FProject->ClearMaps();
    // The last first, as the maps were made; large ones a turn each.
    QList<QObject *> large;
    while (!FMaps.isEmpty()) {
        TGObjEditor *map = FMaps.takeLast();
        map->hide();
        map->setParent(nullptr);
        if (map->GObjects()->Count() >= kLargeMapObjects)
            large.append(map);
        else
            map->deleteLater();
    }
    DeleteInTurns(large);
}

void TKorvaneMainForm::LendMapsToProject()
{
    FProject->ClearMaps();
    for (TGObjEditor *map : std::as_const(FMaps))
        FProject->AddMap(std::make_unique<TWindowProjectMap>(map));
}

void TKorvaneMainForm::TakeMapsFromProject()
{
    FMaps.clear();
    for (int i = 0; i < FProject->MapCount(); ++i)
        if (auto *map = dynamic_cast<TWindowProjectMap *>(FProject->Maps(i)); map && map->Editor())
            FMaps.append(map->Editor());
    // A map whose stream broke off keeps the objects read up to the fault, as a map
    // added from a damaged file does; it stays for the user to look at.
    for (const QPointer<TGObjEditor> &made : std::as_const(FMapsBeingRead))
        if (made && !FMaps.contains(made.data()))
            FMaps.append(made.data());
    FMapsBeingRead.clear();
    // Maps read aside looked their backgrounds up before the store was replaced.
    for (TGObjEditor *map : std::as_const(FMaps))
        map->LookUpBackground();
}

void TKorvaneMainForm::FillShablonTree()
{
    if (FShablonTreeView)
        FShablonTreeView->Rebuild();
}

void TKorvaneMainForm::ForgetPictureChanges()
{
    // The store's changed flag only goes down when it is read or written; an empty
    // store read over an empty one is the new project's unchanged store.
    QByteArray empty;
    QBuffer stream(&empty);
    stream.open(QIODevice::ReadWrite);
    TGPictureList().WriteToStream(stream);
    stream.seek(0);
    FProject->Pictures().ReadFromStream(stream);
}

void TKorvaneMainForm::ProjectSaved()
{
    UpdateMapPrewiew();
    FRecentFiles->Add(FFileName);
    UpdateActions();
}

void TKorvaneMainForm::ShowMessages(const QString &caption, const QStringList &messages)
{
    for (const QString &message : messages)
        Ask(QMessageBox::Question, caption, message, QMessageBox::Ok);
}
