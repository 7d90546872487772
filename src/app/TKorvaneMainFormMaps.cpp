// The main window's maps: creating them, their tabs and pages, the map list and the
// map commands, the editing commands, zoom and find.
#include "app/TKorvaneMainForm.h"
#include "app/TMainFormServer.h"

#include "app/MapImageFiles.h"
#include "app/TEditCommands.h"
#include "app/TFindCombo.h"
#include "app/TMapChoiceDialog.h"
#include "app/TMapListPage.h"
#include "app/TMapPropertiesDialog.h"
#include "app/TStyleControls.h"
#include "app/TToolImages.h"
#include "app/TZoomTrack.h"
#include "capture/TWindowCapTabs.h"
#include "core/EKorvaneError.h"
#include "editor/MapStream.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QUuid>

namespace {

// Every map tab shows the picture of the map list tool image.
constexpr int kMapImage = TToolImages::tiMapList;
// The filter is a description and a pattern joined by a bar, as ChooseFiles takes it.
const QString kKmapFilter = QStringLiteral("Схема Korvane|*.kmap");

QString MapListHint()
{
    return QStringLiteral("Список схем\nПозволяет открыть существующую схему из открытого набора набора");
}

} // namespace

// ---------------------------------------------------------------------------------
// Maps

TGObjEditor *TKorvaneMainForm::CreateMap()
{
    // A new map is a hidden child of the scroll box viewport at its origin, titled, unchanged and
    // given a GUID if it has none. It is added to neither FMaps nor the tab strip; callers do
    // that.
    auto *map = new TGObjEditor(FMapScrollBox->viewport());
    map->hide();
    map->move(0, 0);
    map->SetTitle(QStringLiteral("Новая схема"));
    map->SetChanged(false);
    // The GUID is a fresh random UUID in upper case with braces.
    if (map->GUID().isEmpty())
        map->SetGUID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    // Searches of a map that was never searched start at its top.
    map->SetFindCursor(0);
    // Focus, selection and state changes all refresh the status bar and actions. A focus change
    // also updates the style controls.
    const auto refresh = [this](TGObjEditor *) {
        UpdateStatusBar();
        UpdateActions();
    };
    map->SetOnFocusedObjectChange([this, refresh](TGObjEditor *sender) {
        refresh(sender);
        FStyleControls->FocusedObjectChanged(sender);
    });
    map->SetOnSelectionChange(refresh);
    map->SetOnStateChanged(refresh);
    map->setMouseTracking(true);
    // Map events pass through this window's event filter before the map sees them.
    map->installEventFilter(this);
    map->SetOnMouseUp([this](TGObjEditor *sender, TMouseButton button, TShiftState, int x, int y) {
        MapMouseUp(sender, int(button), x, y);
    });
    // Engine and command watchers tie the map's host list and links to the window for as long as
    // the map lives.
    WatchMapForEngine(map);
    WatchMapForCommands(map);
    map->SetOnDragOver([this](TGObjEditor *m, const QMimeData *data, QPoint) { return TemplateDragOver(m, data); });
    map->SetOnDrop([this](TGObjEditor *m, const QMimeData *data, QPoint pt) { return TemplateDrop(m, data, pt); });
    return map;
}

TGObjEditor *TKorvaneMainForm::ActiveMap() const
{
    const int index = FMapTab->currentIndex();
    // Null when no tab is current, the index is out of range or the current tab is not a map, such
    // as the map list or a captured program.
    if (index < 0 || index >= FMapTab->count() || FMapTab->Kind(index) != TMapTabStrip::pkMap)
        return nullptr;
    return static_cast<TGObjEditor *>(FMapTab->Page(index));
}

void TKorvaneMainForm::ShowMap(TGObjEditor *map, bool readOnly)
{
    int index = FMapTab->FindPage(map);
    // A tab is added only for a map without one, and only then is readOnly applied. A map already
    // on a tab keeps its mode.
    if (index < 0) {
        index = AddTab(TMapTabStrip::pkMap, map, FMapScrollBox, map->Title(), map->Description(),
                       TToolImages::Icon(TToolImages::Image(kMapImage)));
        map->SetReadOnly(readOnly);
    }
    if (index == FMapTab->currentIndex())
        ActivePageChanged(FMapTab->Ref(index), index);
    else
        FMapTab->setCurrentIndex(index);
}

void TKorvaneMainForm::AdoptDownloadedMap(TGObjEditor *map, bool isNew)
{
    // A new map joins the list without getting a tab. A known one has its tab caption and hint
    // refreshed.
    if (isNew)
        FMaps.append(map);
    else
        UpdateTab(map);
    UpdateMapPrewiew();
    EnableSave();
}

TGObjEditor *TKorvaneMainForm::FindMapByGUID(const QString &text) const
{
    for (TGObjEditor *map : FMaps)
        if (map->GUID() == text)
            return map;
    return nullptr;
}

QList<TGObjEditor *> TKorvaneMainForm::MapsFromParam(const QString &param, bool &named)
{
    QList<TGObjEditor *> found;
    QStringList unknown;
    // Splits on any run of semicolons and whitespace and drops empty pieces. Example: ";A; B  C"
    // gives A, B and C. named is true whenever at least one piece was given, found or not.
    const QStringList parts = param.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    named = !parts.isEmpty();
    for (const QString &part : parts) {
        if (TGObjEditor *map = FindMapByGUID(part.trimmed()))
            found.append(map);
        else
            unknown.append(part.trimmed());
    }
    // Unknown GUIDs are reported in one message, singular or plural. Example: "X;Y" where only X
    // exists returns X and warns about Y.
    if (unknown.size() == 1)
        Ask(QMessageBox::Warning, QStringLiteral("Ошибка"),
            QStringLiteral("Схема с идентификатором %1 не найдена в открытом проекте.").arg(unknown.first()),
            QMessageBox::Ok);
    else if (unknown.size() > 1)
        Ask(QMessageBox::Warning, QStringLiteral("Ошибка"),
            QStringLiteral("Схемы с идентификаторами %1 не найдены в открытом проекте.").arg(unknown.join(QLatin1Char(','))),
            QMessageBox::Ok);
    return found;
}

void TKorvaneMainForm::UpdateMapPrewiew()
{
    FPanel3->UpdateMapPrewiew(FMaps);
}

void TKorvaneMainForm::ShowMapSelectorAsinc()
{
    // Queued, so the map list is shown after the current event finishes, for example after the
    // last tab has been removed in PageRemoved.
    QMetaObject::invokeMethod(this, &TKorvaneMainForm::MapSelectorView, Qt::QueuedConnection);
}

void TKorvaneMainForm::MapSelectorView()
{
    // The map list gets a tab only once. The command's icon is used without a null check, so
    // MapSelectorView must be a public action.
    int index = FMapTab->FindPage(FPanel3);
    if (index < 0) {
        QAction *command = PublicAction(QStringLiteral("MapSelectorView"));
        index = AddTab(TMapTabStrip::pkMapList, FPanel3, FPanel3, QStringLiteral("Список схем"), MapListHint(),
                       command->icon());
    }
    if (index == FMapTab->currentIndex())
        ActivePageChanged(FMapTab->Ref(index), index);
    else
        FMapTab->setCurrentIndex(index);
    FPanel3->show();
    FPanel3->raise();
    FPanel3->MapSelectList()->setFocus();
}

bool TKorvaneMainForm::EditMapProperties(TGObjEditor *map)
{
    if (!map)
        return false;
    // A published map is edited only while the server holds it locked for this user.
    if (map->IsPublished() && !FServer->LockMap(map))
        return false;
    TMapPropertiesDialog dialog(*map, this);
    dialog.ChoosePicture = [this] { return ChoosePicture(TGPictureList::Global()); };
    dialog.SetOnLine(FServer->State().OnLine && !FServer->State().OffLineMode);
    dialog.AskServer(FServer->Manager());
    const bool accepted = FHooks.Exec(dialog) == QDialog::Accepted;
    if (accepted) {
        dialog.Apply();
        // Publishing sets the map's published state to whatever the upload reports.
        if (dialog.PublishWanted())
            map->SetIsPublished(FServer->UploadMaps({map->GUID()}));
    }
    // Unlocking is done only for a map that is published and read-only after the dialog.
    if (map->IsPublished() && map->ReadOnly())
        FServer->UnLockMap(map->GUID());
    UpdateActions();
    return accepted;
}

QList<TGObjEditor *> TKorvaneMainForm::ChooseMaps(bool &cancelled)
{
    TMapChoiceDialog dialog(FMaps, this);
    // The maps ticked in the dialog are returned, or an empty list when it is cancelled.
    cancelled = FHooks.Exec(dialog) != QDialog::Accepted;
    // Titles edited in the dialog rename the maps, whatever the answer.
    for (TGObjEditor *map : FMaps)
        UpdateTab(map);
    return cancelled ? QList<TGObjEditor *>() : dialog.Checked();
}

int TKorvaneMainForm::TabOf(int tab) const
{
    // An index out of range falls back to the current tab. Example: tab -1 with tab 2 current
    // gives 2; tab 5 of 3 tabs also gives the current one.
    return tab >= 0 && tab < FMapTab->count() ? tab : FMapTab->currentIndex();
}

void TKorvaneMainForm::UpdateTab(TGObjEditor *map)
{
    const int index = FMapTab->FindPage(map);
    if (index >= 0) {
        FMapTab->setTabText(index, map->Title());
        FMapTab->setTabToolTip(index, map->Description());
    }
    FPanel3->UpdateCaption(map);
}

void TKorvaneMainForm::EnableSave()
{
    FSaveWanted = true;
    UpdateActions();
}

// ---------------------------------------------------------------------------------
// Map commands

void TKorvaneMainForm::NewTab(bool byUser)
{
    TGObjEditor *map = CreateMap();
    // The map joins FMaps before its properties dialog. When the user cancels the dialog, it is
    // removed again and deleted later, with no tab made.
    FMaps.append(map);
    if (byUser && !EditMapProperties(map)) {
        FMaps.removeOne(map);
        map->deleteLater();
        return;
    }
    const int index = AddTab(TMapTabStrip::pkMap, map, FMapScrollBox, map->Title(), map->Description(),
                             TToolImages::Icon(TToolImages::Image(kMapImage)));
    FMapTab->setCurrentIndex(index);
    UpdateMapPrewiew();
    // Called with an empty previous reference, so this call stores no scroll positions for a map
    // that was left.
    ActivePageChanged(TMapTabStrip::TPageRef(), index);
}

void TKorvaneMainForm::DeleteTab(int tab)
{
    const int index = TabOf(tab);
    if (index < 0 || FMapTab->Kind(index) != TMapTabStrip::pkMap)
        return;
    DeleteMap(static_cast<TGObjEditor *>(FMapTab->Page(index)));
}

void TKorvaneMainForm::DeleteMap(TGObjEditor *map)
{
    if (!map || !FMaps.contains(map))
        return;
    // Only an explicit Yes deletes; No and Cancel both keep the map.
    if (Ask(QMessageBox::Question, QStringLiteral("Удаление схемы"), QStringLiteral("Удалить выделенную схему?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    const int index = FMapTab->FindPage(map);
    if (index >= 0)
        FMapTab->RemovePage(index);
    // The map leaves the tab strip, the map list, the preview and the scroll box before it is
    // deleted. A pointer held by any of them would otherwise outlive it.
    FMaps.removeOne(map);
    FPanel3->RemoveMap(map);
    if (FMapScrollBox->widget() == map)
        FMapScrollBox->takeWidget();
    map->hide();
    // Unparented so it is no longer a child of the viewport while its deletion is pending.
    map->setParent(nullptr);
    map->deleteLater();
    EnableSave();
}

void TKorvaneMainForm::CloseTab(int tab)
{
    // Only the tab goes; the map stays in FMaps and can be opened again from the map list.
    FMapTab->RemovePage(TabOf(tab));
}

void TKorvaneMainForm::TabProp(int tab)
{
    const int index = TabOf(tab);
    if (index < 0 || FMapTab->Kind(index) != TMapTabStrip::pkMap)
        return;
    auto *map = static_cast<TGObjEditor *>(FMapTab->Page(index));
    EditMapProperties(map);
    UpdateTab(map);
}

void TKorvaneMainForm::SaveMapAs()
{
    TGObjEditor *map = ActiveMap();
    if (!map)
        return;
    int type = 1;
    const QStringList names = FHooks.ChooseFiles(this, TShellHooks::fdSave, kKmapFilter, QStringLiteral(".kmap"), type);
    if (names.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(names.first());
    if (!file.open(QIODevice::WriteOnly) || file.write(map->SaveKmap()) < 0 || !file.commit())
        Ask(QMessageBox::Critical, QStringLiteral("Korvane"), file.errorString(), QMessageBox::Ok);
}

void TKorvaneMainForm::MapAddFromFile()
{
    int type = 1;
    const QStringList names =
        FHooks.ChooseFiles(this, TShellHooks::fdOpenMany, kKmapFilter, QStringLiteral(".kmap"), type);
    for (const QString &name : names) {
        QFile file(name);
        // Files that cannot be opened or do not start with the map marker are skipped without a
        // message.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith(MapStream::KmapMarker()))
            continue;
        TGObjEditor *map = CreateMap();
        try {
            // A map that reports a failed load is dropped. One that throws keeps what was read,
            // and is still added.
            if (!map->LoadKmap(bytes)) {
                map->deleteLater();
                continue;
            }
        } catch (const EKorvaneError &error) {
            // A damaged map is reported; the objects read up to the fault are kept.
            Ask(QMessageBox::Critical, QStringLiteral("Korvane"), error.Message(), QMessageBox::Ok);
        }
        FMaps.append(map);
        // Added maps open read-only on their own tabs, and the project is marked for saving.
        ShowMap(map, true);
        EnableSave();
    }
    if (!names.isEmpty())
        UpdateMapPrewiew();
}

void TKorvaneMainForm::MapOpen(const QString &param)
{
    bool named = false;
    const QList<TGObjEditor *> maps = MapsFromParam(param, named);
    // When no named map is found, or nothing was named, the map list is shown instead.
    if (maps.isEmpty()) {
        MapSelectorView();
        return;
    }
    for (TGObjEditor *map : maps)
        ShowMap(map, true);
}

void TKorvaneMainForm::MapExport(const QString &param)
{
    bool named = false;
    QList<TGObjEditor *> maps = MapsFromParam(param, named);
    if (maps.isEmpty()) {
        bool cancelled = false;
        // With no maps from the parameter, the user picks them; a cancel leaves the list empty and
        // ends here.
        maps = ChooseMaps(cancelled);
    }
    if (maps.isEmpty())
        return;
    // type starts at the first filter and the file dialog sets it to the filter chosen, which then
    // picks the extension.
    int type = 1;
    const QStringList names = FHooks.ChooseFiles(this, TShellHooks::fdSave, MapImageFiles::Filter(),
                                                 MapImageFiles::DefaultExt(1), type);
    if (names.isEmpty())
        return;
    const QString ext = MapImageFiles::DefaultExt(type);
    try {
        // One file per map, numbered from 1 in list order. Example: three maps and name plan give
        // files 1 to 3 through Numbered. The first failure stops the remaining maps.
        for (int i = 0; i < maps.size(); ++i)
            maps.at(i)->SaveBmp(MapImageFiles::Numbered(names.first(), i + 1, ext));
    } catch (const EKorvaneError &error) {
        Ask(QMessageBox::Critical, QStringLiteral("Korvane"), error.Message(), QMessageBox::Ok);
    }
}

void TKorvaneMainForm::SaveMapImage(TGObjEditor *map)
{
    int type = 1;
    const QStringList names = FHooks.ChooseFiles(this, TShellHooks::fdSave, MapImageFiles::Filter(),
                                                 MapImageFiles::DefaultExt(1), type);
    if (names.isEmpty())
        return;
    try {
        // The extension of the chosen filter is applied to the name through WithExt.
        map->SaveBmp(MapImageFiles::WithExt(names.first(), MapImageFiles::DefaultExt(type)));
    } catch (const EKorvaneError &error) {
        Ask(QMessageBox::Critical, QStringLiteral("Korvane"), error.Message(), QMessageBox::Ok);
    }
}

// ---------------------------------------------------------------------------------
// Pages

void TKorvaneMainForm::PutInScrollBox(TGObjEditor *map)
{
    // The scroll box holds at most one map. The shown map is taken back, kept hidden as a child of
    // the viewport, and replaced by the given one. Null just empties the box.
    auto *shown = qobject_cast<TGObjEditor *>(FMapScrollBox->widget());
    if (shown == map)
        return;
    if (shown) {
        // The scroll box gives its widget away; it stays a hidden child of the box.
        FMapScrollBox->takeWidget();
        shown->setParent(FMapScrollBox->viewport());
        shown->hide();
    }
    if (map) {
        FMapScrollBox->setWidget(map);
        map->show();
    }
}

void TKorvaneMainForm::ActivePageChanged(const TMapTabStrip::TPageRef &previous, int index)
{
    // Cleared however the change ends, or the controls would stop writing to maps.
    struct TInternal
    {
        bool &Flag;
        ~TInternal() { Flag = false; }
    } internal{FInternalChange};
    // The order matters. The left map keeps its scroll offsets, the box is reset and given the new
    // map, and the tools and panel follow the page kind. The map is sized before its offsets are
    // restored.
    FInternalChange = true;
    if (previous.Kind == TMapTabStrip::pkMap && previous.Page) {
        auto *left = static_cast<TGObjEditor *>(previous.Page);
        // A map deleted by DeleteMap is no longer in FMaps, so its offsets are not written.
        if (FMaps.contains(left)) {
            left->SetSaveVerticalScrollPos(FMapScrollBox->verticalScrollBar()->value());
            left->SetSaveHorizontalScrollPos(FMapScrollBox->horizontalScrollBar()->value());
        }
    }
    const TMapTabStrip::TPageRef next = FMapTab->Ref(index);
    auto *map = next.Kind == TMapTabStrip::pkMap ? static_cast<TGObjEditor *>(next.Page) : nullptr;
    if (index >= 0) {
        // Reset before the swap, so the next page does not start at the offset of the one left.
        FMapScrollBox->verticalScrollBar()->setValue(0);
        FMapScrollBox->horizontalScrollBar()->setValue(0);
    }
    PutInScrollBox(map);
    FStObjects->setVisible(map != nullptr);
    FStMouse->setVisible(map != nullptr);
    FZoomTrack->setVisible(map != nullptr);
    FIsInternalROChange = true;
    // Pages that are not maps put the tools in read-only mode.
    SetROToolMode(map ? map->ReadOnly() : true);
    // Maps, and pages without a widget of their own, show the scroll box. Any other page shows its
    // own widget, and the map list hands focus to its list.
    if (map || !next.Widget) {
        FPanel2->setCurrentWidget(FMapScrollBox);
        FMapScrollBox->setFocus();
    } else {
        FPanel2->setCurrentWidget(next.Widget);
        next.Widget->setFocus();
        if (next.Kind == TMapTabStrip::pkMapList)
            FPanel3->MapSelectList()->setFocus();
    }
    if (map) {
        // Sized first because a scroll bar clamps a value to its range, and before resizing that
        // range still fits the previous map.
        map->ResizeMap();
        FMapScrollBox->verticalScrollBar()->setValue(map->SaveVerticalScrollPos());
        FMapScrollBox->horizontalScrollBar()->setValue(map->SaveHorizontalScrollPos());
    }
    FInternalChange = false;
    SyncEngineMap();
    FStyleControls->MapActivated(map);
    UpdateStatusBar();
}

void TKorvaneMainForm::PageRemoved(const TMapTabStrip::TPageRef &page, int remaining)
{
    // A closed captured tab is reported to the capture manager so it can let that program go.
    if (page.Kind == TMapTabStrip::pkCaptured && FWindowCapTabs)
        FWindowCapTabs->TabClosed(page.Widget);
    if (page.Kind == TMapTabStrip::pkMap && FMapScrollBox->widget() == page.Widget)
        PutInScrollBox(nullptr);
    // After removing a map tab, the box is emptied if the current tab is no longer a map.
    if (page.Kind == TMapTabStrip::pkMap && remaining > 0 && !ActiveMap())
        PutInScrollBox(nullptr);
    // With no tabs left, the box is emptied and the map list is queued to open.
    if (remaining == 0) {
        PutInScrollBox(nullptr);
        ShowMapSelectorAsinc();
    }
}

// ---------------------------------------------------------------------------------
// Editing commands and zoom

void TKorvaneMainForm::WireEditCommands()
{
    for (QAction *action : FEditCommands->Actions()) {
        const QString name = action->objectName();
        // Each edit action is routed by its object name, so RunEditCommand must know the same
        // names.
        connect(action, &QAction::triggered, this, [this, name] { RunEditCommand(name); });
    }
}

void TKorvaneMainForm::RunEditCommand(const QString &name)
{
    TGObjEditor *map = ActiveMap();
    if (!map)
        return;
    try {
        static const QHash<QString, TGObjectAlignment> alignments{
            {QStringLiteral("goalLeft"), goalLeft},       {QStringLiteral("goalRight"), goalRight},
            {QStringLiteral("goalTop"), goalTop},         {QStringLiteral("goalBottom"), goalBottom},
            {QStringLiteral("goalHCenter"), goalHCenter}, {QStringLiteral("goalVCenter"), goalVCenter},
        };
        // The style controls get the first chance at a command; one they handle goes no further.
        // Names found nowhere do nothing.
        if (FStyleControls->RunCommand(map, name)) {
            // attributes and new objects take the style controls' values
        } else if (alignments.contains(name))
            map->AlignSelected(alignments.value(name));
        else if (name == QLatin1String("goCopy") || name == QLatin1String("goCut")) {
            // Cut deletes the selection only when copying it to the clipboard succeeded.
            if (map->CopySelected(FGObjClipBrd) && name == QLatin1String("goCut"))
                map->DeleteSelected();
        } else if (name == QLatin1String("goPaste"))
            map->PasteFrom(FGObjClipBrd);
        else if (name == QLatin1String("goDelete"))
            map->DeleteSelected();
        else if (name == QLatin1String("goUndo"))
            map->Undo();
        else if (name == QLatin1String("goRedo"))
            map->Redo();
        else if (name == QLatin1String("goGroup"))
            map->Group();
        else if (name == QLatin1String("goUnGroup"))
            map->UnGroup();
        else if (name == QLatin1String("goBringToFront"))
            map->BringSelectedToFront();
        else if (name == QLatin1String("goSentToBack"))
            map->SentSelectedToBack();
        else if (name == QLatin1String("goGoTop"))
            map->MoveSelectionTop();
        else if (name == QLatin1String("goGoDown"))
            map->MoveSelectionBottom();
        else if (name == QLatin1String("goArrangeH"))
            map->ArrangeObjects(false);
        else if (name == QLatin1String("goArrangeV"))
            map->ArrangeObjects(true);
        else if (name == QLatin1String("goLineAdd"))
            map->LineAdd(QStringLiteral("TGPolyLine"));
        else if (name == QLatin1String("goArcAdd"))
            map->LineAdd(QStringLiteral("TGArc"));
        else if (name == QLatin1String("goCancelAddObject"))
            map->CancelAddAction();
        else if (name == QLatin1String("edPlainText"))
            EditObjectProperties(map);
        else if (name == QLatin1String("goLineAddPoint") || name == QLatin1String("goArcAddSection"))
            map->LineAddPoint();
        else if (name == QLatin1String("goLineRemovePoint"))
            map->LineRemovePoint(3);
        else if (name == QLatin1String("goArcDelSection"))
            map->LineRemovePoint(5);
        else if (name == QLatin1String("goAddToTemplate"))
            AddToTemplate(map);
        else if (name == QLatin1String("goExchange"))
            ExchangeTemplate(map);
    } catch (const EKorvaneError &error) {
        // A command's error is shown, and the actions and status bar are refreshed on every path.
        Ask(QMessageBox::Critical, QStringLiteral("Korvane"), error.Message(), QMessageBox::Ok);
    }
    UpdateActions();
    UpdateStatusBar();
}
