// The state around the map: the status bar and its refresh, view and edit mode, the
// rules that enable the commands, the map's context menu, double click, wheel and
// the view mode keys, and the search over the maps.
#include "app/TKorvaneMainForm.h"
#include "app/TMainFormServer.h"

#include "app/TCommandRules.h"
#include "app/TFindCombo.h"
#include "app/TStyleControls.h"
#include "app/TToolImages.h"
#include "app/TToolbarDock.h"
#include "app/TZoomTrack.h"
#include "commands/TViewModeMenus.h"
#include "editor/TGObjEditor.h"
#include "editor/TMapSearch.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"
#include "hosts/TFindCashe.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostDirectorySource.h"
#include "hosts/THostInventorySource.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

namespace {

// Lets the window see every key pressed in it before the control that has the focus.
class TKeyPreview : public QObject
{
public:
    // The filter is parented to the window, so it is deleted together with the window.
    TKeyPreview(QWidget *window, std::function<bool(QKeyEvent *)> handler)
        : QObject(window), FWindow(window), FHandler(std::move(handler))
    {
    }

protected:
    // Installed on the application, so it sees each event before the widget it is sent to;
    // returning true swallows the key, and the focused control never gets it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses aimed at widgets are looked at; every other event passes untouched.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Keys pressed in other top-level windows, such as dialogs, are passed on without calling
        // the handler.
        return widget->window() == FWindow && FHandler(static_cast<QKeyEvent *>(event));
    }

private:
    QWidget *FWindow;
    std::function<bool(QKeyEvent *)> FHandler;
};

// True while the map is placing a new line or a simple object rather than viewing.
bool AddingOnMap(const TGObjEditor *map)
{
    return map->ActiveAction() == geaLineAdd || map->ActiveAction() == geaSimpleObjectAdd;
}

} // namespace

// ---------------------------------------------------------------------------------
// View mode and edit mode

void TKorvaneMainForm::SetROToolMode(bool readOnly)
{
    // The server is asked only when the user flips the mode, a map is open and the map's own flag
    // differs from the one wanted.
    TGObjEditor *active = ActiveMap();
    // A published map is locked on its server before editing and unlocked after;
    // refused, the map and the mode stay as they were.
    if (readOnly != FROToolMode && active && !FIsInternalROChange && active->ReadOnly() != readOnly &&
        !FServer->ModeChangeAllowed(active, readOnly)) {
        // The action is checked in edit mode, so on refusal restoring it to !FROToolMode undoes
        // the user's click.
        PublicAction(QStringLiteral("mROToolMode"))->setChecked(!FROToolMode);
        UpdateActions();
        return;
    }
    if (readOnly != FROToolMode) {
        TGObjEditor *map = active;
        // An internal change has already set the map's flag, so it is set only for a change the
        // user made.
        if (map && !FIsInternalROChange)
            map->SetReadOnly(readOnly);
        // Painting is held off while the docks and the panel toggle, so the window does not
        // flicker through half-changed layouts.
        setUpdatesEnabled(false);
        FROToolMode = readOnly;
        PublicAction(QStringLiteral("mROToolMode"))->setChecked(!readOnly);
        // The two toolbar docks and the templates panel exist only for editing and are shown only
        // in edit mode.
        FTBXDock6->SetShown(!readOnly);
        FTBXDock7->SetShown(!readOnly);
        FShablonPanel->setVisible(!readOnly);
        setUpdatesEnabled(true);
    }
    // The internal flag covers one call only and is cleared whether or not the mode changed.
    FIsInternalROChange = false;
    UpdateActions();
}

// ---------------------------------------------------------------------------------
// Command rules

void TKorvaneMainForm::UpdateActions()
{
    // Collects the window's state into the rules, which turn it into an enabled or checked value
    // per command name.
    TCommandRules rules;
    if (TGObjEditor *map = ActiveMap()) {
        rules.HasMap = true;
        rules.ReadOnly = map->ReadOnly();
        rules.Selected = map->SelectedCount();
        rules.CanUndo = map->CanUndo();
        rules.CanRedo = map->CanRedo();
        // A line class is given only while a line is being added and the map has a line object for
        // it.
        if (map->ActiveAction() == geaLineAdd && map->ActiveLineObject())
            rules.LineClass = map->ActiveLineObject()->ClassName();
        if (const TAbstractGObject *added = map->ActiveAddedObject()) {
            // Appends the name for each cast that succeeds, so an object derived from several of
            // these classes gets several names.
            const auto is = [&rules, added](auto *typed, const char *name) {
                if (typed)
                    rules.AddedClasses.append(QString::fromLatin1(name));
            };
            is(dynamic_cast<const TGIconObject *>(added), "TGIconObject");
            is(dynamic_cast<const TGRTFFrame *>(added), "TGRTFFrame");
            is(dynamic_cast<const TGTextFrame *>(added), "TGTextFrame");
            is(dynamic_cast<const TGPictureObject *>(added), "TGPictureObject");
            is(dynamic_cast<const TGShape *>(added), "TGShape");
            is(dynamic_cast<const TGTextObject *>(added), "TGTextObject");
        }
    }
    rules.ClipboardFilled = !FGObjClipBrd.isEmpty();
    rules.EditMode = !FROToolMode;
    // The menu holder tells through its property "Changed" that the user menus were
    // edited since the project was read or saved.
    bool changed = TGPictureList::Global().Changed() || (FMenuHost && FMenuHost->property("Changed").toBool());
    // Any changed map makes the whole project changed.
    for (const TGObjEditor *map : FMaps)
        changed = changed || map->IsChanged();
    // A save the user asked for (properties, deleted maps) stays asked for.
    rules.ProjectChanged = changed || FSaveWanted;
    const QHash<QString, bool> enabled = rules.Enabled();
    for (auto it = enabled.begin(); it != enabled.end(); ++it) {
        // Each name is looked up first among the public actions, then the edit actions, the style
        // controls and finally toolbars by object name; a name matching none of them is skipped.
        if (QAction *action = PublicAction(it.key()))
            action->setEnabled(it.value());
        else if (QAction *edit = EditAction(it.key()))
            edit->setEnabled(it.value());
        else if (QAction *style = FStyleControls ? FStyleControls->Action(it.key()) : nullptr)
            style->setEnabled(it.value());
        else if (QToolBar *bar = findChild<QToolBar *>(it.key()))
            bar->setEnabled(it.value());
    }
    // Checked states are applied to edit actions only.
    const QHash<QString, bool> checked = rules.Checked();
    for (auto it = checked.begin(); it != checked.end(); ++it)
        if (QAction *edit = EditAction(it.key()))
            edit->setChecked(it.value());
    UpdateWelcomeCommands();
}

void TKorvaneMainForm::OnStateChanged()
{
    // Does nothing until the menu holder exists, so state changes raised during start-up are
    // ignored.
    if (!FMenuHost)
        return;
    UpdateStatusBar();
    UpdateActions();
}

// ---------------------------------------------------------------------------------
// Status bar

void TKorvaneMainForm::UpdateStatusBar()
{
    // Only arms the timer: restarting it would put the refresh off for as long as
    // requests keep coming (a moving mouse, a busy engine).
    if (!FStatusUpdateTimer->isActive())
        FStatusUpdateTimer->start();
}

void TKorvaneMainForm::__UpdateStatusBar()
{
    // Stopping the timer lets the next UpdateStatusBar call arm it again.
    FStatusUpdateTimer->stop();
    TGObjEditor *map = ActiveMap();
    if (map) {
        // The track works in percent: a zoom of 1.25 shows as 125.
        FZoomTrack->SetPosition(qRound(map->Zoom() * 100));
        // Shown as selected/total, e.g. 3 selected of 40 objects gives "3/40".
        FStObjects->setText(QStringLiteral("%1/%2").arg(map->SelectedCount()).arg(map->GObjects()->Count()));
    } else {
        FZoomTrack->SetPosition(100);
        FStObjects->setText(QStringLiteral("0/0"));
    }
    // The cursor is mapped into the scroll box; coordinates show only while it is inside the box
    // and a map is active, otherwise "0/0".
    const QPoint mouse = FMapScrollBox->mapFromGlobal(QCursor::pos());
    if (map && FMapScrollBox->rect().contains(mouse))
        FStMouse->setText(QStringLiteral("%1/%2").arg(mouse.x()).arg(mouse.y()));
    else
        FStMouse->setText(QStringLiteral("0/0"));
    const int index = FMapTab->currentIndex();
    // The selection count is shown only on a database navigator tab and only when a provider for
    // it is set.
    if (index >= 0 && FMapTab->Kind(index) == TMapTabStrip::pkDBNavigator && FNavigatorSelection) {
        const auto [selected, rows] = FNavigatorSelection();
        FMainStatus->setText(QStringLiteral("Выделено - %1 из %2").arg(selected).arg(rows));
    } else {
        FMainStatus->clear();
    }
    ShowConnectionState();
    emit StatusBarRefreshed();
}

void TKorvaneMainForm::ShowConnectionState()
{
    const TConnectionState state = FConnectionSource ? FConnectionSource() : TConnectionState();
    // The item is hidden while the window itself is hidden, and its picture follows the item.
    FStConnection->setVisible(state.Bound && isVisible());
    FStConnectionImage->setVisible(FStConnection->isVisible());
    if (state.Bound && state.Transferring) {
        // A transfer reported less than a second ago: the item turns until it ends.
        FStConnection->setText(QStringLiteral("Загрузка..."));
        FStConnection->setToolTip(state.TransferAction);
        // The animation is started once per transfer, and the current frame is shown at once
        // instead of waiting for the first tick.
        if (!FNLSProgressAnimationTimer->isActive()) {
            FNLSProgressAnimationTimer->start();
            ShowConnectionImage(FProgressAnimationCurFrame);
        }
        return;
    }
    FNLSProgressAnimationTimer->stop();
    // With no binding the item is hidden and its text and picture are left as they were.
    if (!state.Bound)
        return;
    const TConnectionStatus status = TConnectionStatus::Of(state);
    FStConnection->setText(status.Caption);
    FStConnection->setToolTip(status.Hint);
    ShowConnectionImage(status.Image);
    // When the status carries no value for the server commands, the two commands keep their
    // current enabled state.
    if (status.ServerCommands)
        for (const char *name : {"ShowDBNavigator", "mNlImport"})
            PublicAction(QString::fromLatin1(name))->setEnabled(*status.ServerCommands);
}

void TKorvaneMainForm::ShowConnectionImage(int Image)
{
    // The picture's number is kept on the label as the property "Image".
    FStConnection->setProperty("Image", Image);
    FStConnectionImage->setPixmap(TToolImages::Pixmap(TToolImages::Image(Image), 16));
}

void TKorvaneMainForm::ZoomChosen(int percent)
{
    // A choice of 150 sets the zoom to 1.5; with no map the track snaps back to 100.
    if (TGObjEditor *map = ActiveMap())
        map->SetZoom(percent / 100.0);
    else
        FZoomTrack->SetPosition(100);
    UpdateStatusBar();
}


// ---------------------------------------------------------------------------------
// The map under the mouse and the keyboard

void TKorvaneMainForm::CreateViewModeMenus()
{
    FViewModeMenus = std::make_unique<TViewModeMenus>();
    FMapPopup = new QMenu(this);
    FMapPopup->setObjectName(QStringLiteral("MapPopupMenu"));
    // The preview filter goes on the whole application so that view mode keys are seen before the
    // focused control.
    qApp->installEventFilter(new TKeyPreview(this, [this](QKeyEvent *event) { return ViewModeShortcut(event); }));
}

// A hovered command's help would replace the status items for as long as the pointer
// stays on it; the left item belongs to the database navigator alone.
bool TKorvaneMainForm::event(QEvent *event)
{
    // Swallowing status tips keeps hovered commands from overwriting the status bar.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

bool TKorvaneMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only events on map editors are handled here; all others go to the base class.
    if (auto *map = qobject_cast<TGObjEditor *>(watched)) {
        switch (event->type()) {
        case QEvent::MouseMove:
            UpdateStatusBar();
            break;
        case QEvent::MouseButtonDblClick:
            MapDoubleClick(map);
            break;
        case QEvent::Wheel:
            // A handled wheel event is eaten so the map does not also scroll or zoom itself.
            if (MapWheel(map, static_cast<QWheelEvent *>(event)))
                return true;
            break;
        case QEvent::KeyPress:
            if (MapDeleteKey(map, static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TKorvaneMainForm::MapMouseUp(TGObjEditor *map, int button, int x, int y)
{
    // The menu opens only for a right-button release on the active map, outside a drag and in the
    // plain view action, not while adding.
    if (button != mbRight || map != ActiveMap() || map->InDrag() || map->ActiveAction() != geaView)
        return;
    const QPoint at = map->mapToGlobal(QPoint(x, y));
    if (!FROToolMode) {
        // In edit mode the menu is left to the installed callback; with none set, no menu opens.
        if (FEditModeMapMenu)
            FEditModeMapMenu(map, at);
        return;
    }
    // A menu without items is not opened at all.
    if (FViewModeMenus->Fill(*FMapPopup, map->FocusedObject()))
        FMapPopup->popup(at);
}

void TKorvaneMainForm::MapDoubleClick(TGObjEditor *map)
{
    // A double click on empty space does nothing.
    if (!map->FocusedObject())
        return;
    // While adding, or on an editable map, a double click edits the node's text.
    if (AddingOnMap(map) || !map->ReadOnly()) {
        RunEditCommand(QStringLiteral("edPlainText"));
        return;
    }
    // An edit-mode window with a read-only map does nothing on a double click.
    if (!FROToolMode)
        return;
    // In view mode a double click runs the first command of the node's user menu.
    if (FViewModeMenus->Fill(*FMapPopup, map->FocusedObject()))
        if (QAction *first = TViewModeMenus::FirstItem(*FMapPopup))
            first->trigger();
}

bool TKorvaneMainForm::MapDeleteKey(TGObjEditor *map, QKeyEvent *event)
{
    // Only a plain Delete, with the keypad flag allowed, on the active map holding the focus is
    // handled.
    if (event->key() != Qt::Key_Delete || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        map != ActiveMap() || !map->hasFocus())
        return false;
    if (QAction *del = EditAction(QStringLiteral("goDelete")); del && del->isEnabled())
        del->trigger();
    // Returning true even when goDelete is disabled keeps the map from handling Delete itself.
    return true;
}

bool TKorvaneMainForm::MapWheel(TGObjEditor *map, QWheelEvent *event)
{
    if (map != ActiveMap())
        return false;
    const int delta = event->angleDelta().y();
    // Only Ctrl alone zooms; with any other key held the wheel scrolls.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        // Each event moves the zoom by 0.1 whatever the size of the delta: at 1.0, Ctrl with the
        // wheel turned away gives 1.1.
        const double step = delta < 0 ? -0.1 : 0.1;
        const double zoom = map->Zoom();
        // Zooming in stops at 2.9, short of the track bar's 300 %.
        if ((zoom > 0.5 || step > 0) && (zoom < 2.9 || step < 0))
            map->SetZoom(zoom + step);
    } else {
        QScrollBar *bar = FMapScrollBox->verticalScrollBar();
        // A notch of 120 moves the vertical bar by 60 pixels; a positive delta, wheel turned away,
        // scrolls up.
        bar->setValue(bar->value() - delta / 2);
    }
    event->accept();
    UpdateStatusBar();
    return true;
}

bool TKorvaneMainForm::ViewModeShortcut(QKeyEvent *event)
{
    // Without hooks no view mode keys are bound, so nothing is searched.
    if (!FViewModeMenus || !FViewModeMenus->HasHooks() || event->key() == 0 || event->key() == Qt::Key_unknown)
        return false;
    const QKeySequence pressed(event->keyCombination());
    TGObjEditor *map = ActiveMap();
    // Viewing means either no map is open or the active map is read-only.
    const bool viewing = !map || map->ReadOnly();
    // The focused node's user menu is filled first, so its keys take precedence over the toolbar
    // keys.
    if (map && map->ReadOnly() && TViewModeMenus::BoundToHost(map->FocusedObject()) &&
        FViewModeMenus->Fill(*FMapPopup, map->FocusedObject())) {
        if (QAction *item = TViewModeMenus::FindShortcut(FMapPopup->actions(), pressed)) {
            item->trigger();
            return true;
        }
    }
    // Toolbar keys act only while viewing.
    if (viewing) {
        if (QAction *item = FViewModeMenus->FindToolbarShortcut(pressed)) {
            item->trigger();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Find

void TKorvaneMainForm::FindTextChanged(const QString &text)
{
    PublicAction(QStringLiteral("FindNext"))->setEnabled(!text.trimmed().isEmpty());
    // A new text restarts the search from the start of the active map.
    if (TGObjEditor *map = ActiveMap())
        map->SetFindCursor(0);
    // The cache is dropped and is rebuilt from the new text on the next FindNext.
    FFindCashe.reset();
}

QStringList TKorvaneMainForm::MakeFindCashe(const QString &findStr) const
{
    return TFindCashe::Make(findStr, THostDirectorySource::Current(), THostInventorySource::Current(),
                            &THostContainerList::Instance());
}

void TKorvaneMainForm::FindNext()
{
    const QString text = FFindCombo->currentText();
    // Blank text or a search still running is ignored, so only one search runs at a time.
    if (text.trimmed().isEmpty() || FSearch)
        return;
    // The cache is reused across repeated FindNext presses while the text stays the same.
    if (!FFindCashe)
        FFindCashe = MakeFindCashe(text);
    TGObjEditor *start = ActiveMap();
    // With no active map the search starts at the first map.
    if (!start && !FMaps.isEmpty())
        start = FMaps.first();
    auto *search = new TMapSearch(FMaps, start, *FFindCashe, this);
    FSearch = search;
    connect(search, &TMapSearch::Finished, this, [this, search, text](TGObjEditor *map, int found) {
        FindFinished(search, map, found);
        // The text enters the history whether or not a match was found.
        FFindDropDownItems.Add(text);
        FFindCombo->HistoryChanged();
    });
    search->Start();
}

void TKorvaneMainForm::FindFinished(TMapSearch *search, TGObjEditor *map, int found)
{
    FSearch = nullptr;
    // Deleted later, not at once, because the call comes from the search's own signal.
    search->deleteLater();
    if (map && found >= 0) {
        // found is an index into the map's line-ordered objects.
        TAbstractGObject *object = map->LineOrderObjects().at(size_t(found));
        ShowMap(map, true);
        map->ClearSelection();
        map->SelectObject(object, true);
        object->SetStates(object->States() + goFocused);
        // The cursor moves past the match, so the next FindNext continues after it: a match at 7
        // sets it to 8.
        map->SetFindCursor(found + 1);
        ScrollToSelection(map);
    } else {
        Ask(QMessageBox::Warning, QStringLiteral("Поиск"), QStringLiteral("Не найдено совпадений"), QMessageBox::Ok);
    }
}

void TKorvaneMainForm::ScrollToSelection(TGObjEditor *map)
{
    // The selection is in map units and is scaled by the zoom into pixels: a top of 200 at zoom
    // 1.5 becomes 300.
    const TRect r = map->SelectionRect();
    const double zoom = map->Zoom();
    const int top = qRound(r.Top * zoom), bottom = qRound(r.Bottom * zoom);
    const int left = qRound(r.Left * zoom), right = qRound(r.Right * zoom);
    QScrollBar *v = FMapScrollBox->verticalScrollBar();
    QScrollBar *h = FMapScrollBox->horizontalScrollBar();
    const QSize view = FMapScrollBox->viewport()->size();
    // Each bar moves only when part of the selection lies outside the view, and then to the
    // selection's top or left edge.
    if (v->isVisible() && (bottom > v->value() + view.height() || top < v->value()))
        v->setValue(top);
    if (h->isVisible() && (right > h->value() + view.width() || left < h->value()))
        h->setValue(left);
}
