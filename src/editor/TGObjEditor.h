#pragma once
#include "editor/TBoundsIndex.h"
#include "editor/TGEditorTypes.h"
#include "editor/TMapProperties.h"
#include "gobjects/TGInput.h"
#include "gobjects/TGObjectStates.h"
#include "gobjects/TRect.h"

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QMimeData;
class QRegion;
class QScrollArea;
class QTimer;
class TAbstractGObject;
class TGObgectAbstractData;
class TGObjectEditorList;
class TGObjectList;
class TGPolyLine;
class TGPictureList;
class THostLinkList;

// The canvas of one map: shows it, edits it with mouse and keyboard, keeps its undo
// list and reads and writes its stream. It draws through one bitmap at zoom 1 (FItem)
// that the window only copies; the drawing itself is TMapRenderer's. Placed inside
// the main window's scroll area; a hidden editor holds no drawing bitmaps.
class TGObjEditor : public QWidget
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TGObjEditor *Sender)>;
    using TMouseEvent = std::function<void(TGObjEditor *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
    // A link of an object was clicked in view mode: the main window makes the
    // command from the link text and runs it.
    using TOnFileExec = std::function<void(TGObjEditor *Sender, const QString &Link)>;
    // A drag or drop over the map (map coordinates); OnDragOver answers whether it
    // is accepted.
    using TDragEvent = std::function<bool(TGObjEditor *Sender, const QMimeData *Data, QPoint Pt)>;

    explicit TGObjEditor(QWidget *AOwner = nullptr);
    ~TGObjEditor() override;

    // --- map document properties ---
    QString GUID() const { return FProps.FGUID; }
    void SetGUID(const QString &Value) { FProps.FGUID = Value; }
    bool IsPublished() const { return FProps.FIsPublished; }
    void SetIsPublished(bool Value) { FProps.FIsPublished = Value; }
    QString Owner() const { return FProps.FOwner; }
    void SetOwner(const QString &Value) { FProps.FOwner = Value; }
    QString EditTimeStamp() const { return FProps.FEditTimeStamp; }
    void SetEditTimeStamp(const QString &Value) { FProps.FEditTimeStamp = Value; }
    QString ChangeTime() const { return FProps.FChangeTime; }
    void SetChangeTime(const QString &Value) { FProps.FChangeTime = Value; }
    QString UpdateFilter() const { return FProps.FUpdateFilter; }
    void SetUpdateFilter(const QString &Value) { FProps.FUpdateFilter = Value; }
    QString Title() const { return FProps.FTitle; }
    void SetTitle(const QString &Value);
    QString Description() const { return FProps.FDescription; }
    void SetDescription(const QString &Value);
    TColor Color() const { return FProps.FColor; }
    void SetColor(TColor Value);
    quint8 BgAlpha() const { return FProps.FBgAlpha; }
    void SetBgAlpha(quint8 Value);
    QString BackgroundGUID() const { return FProps.FBackgroundGUID; }
    int BackgroundIdx() const { return FBackgroundIdx; }
    // Also takes the picture's GUID from the picture store (-1: no background).
    void SetBackgroundIdx(int Value);
    void AddBackground(const QString &FileName);
    bool ShowGrid() const { return FProps.FShowGrid; }
    void SetShowGrid(bool Value);
    quint8 GridSize() const { return FProps.FGridSize; }
    void SetGridSize(quint8 Value);
    bool PushSelectedOnTop() const { return FProps.FPushSelectedOnTop; }
    void SetPushSelectedOnTop(bool Value);
    bool AutoSize() const { return FProps.FAutoSize; }
    void SetAutoSize(bool Value);
    bool ReadOnly() const { return FProps.FReadOnly; }
    void SetReadOnly(bool Value);
    double Zoom() const { return FZoom; }
    void SetZoom(double Value);
    const TMapProperties &Properties() const { return FProps; }

    // Server access lists and per-map settings that the stream does not hold.
    QStringList FullRight() const { return FFullRight; }
    void SetFullRight(const QStringList &v) { FFullRight = v; }
    QStringList CanRead() const { return FCanRead; }
    void SetCanRead(const QStringList &v) { FCanRead = v; }
    QStringList CanWrite() const { return FCanWrite; }
    void SetCanWrite(const QStringList &v) { FCanWrite = v; }
    bool ForceToAll() const { return FForceToAll; }
    void SetForceToAll(bool v) { FForceToAll = v; }
    QString AltDNSErver() const { return FAltDNSErver; }
    void SetAltDNSErver(const QString &v) { FAltDNSErver = v; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    int SaveVerticalScrollPos() const { return FSaveVerticalScrollPos; }
    void SetSaveVerticalScrollPos(int v) { FSaveVerticalScrollPos = v; }
    int SaveHorizontalScrollPos() const { return FSaveHorizontalScrollPos; }
    void SetSaveHorizontalScrollPos(int v) { FSaveHorizontalScrollPos = v; }
    // The cursor shown over empty map.
    void SetDefCursor(TCursor Value);

    // --- objects and state ---
    TGObjectList *GObjects() const;
    THostLinkList *HostList() const { return FHostList; }
    TGPictureList &UserPictures() const;
    int SelectedCount() const { return FSelectedCount; }
    TAbstractGObject *HotObject() const { return FHotObject; }
    TAbstractGObject *FocusedObject() const { return FFocusedObject; }
    TAbstractGObject *EditedObject() const { return FEditedObject; }
    TAbstractGObject *ActiveLineObject() const { return FActiveLineObject.get(); }
    TAbstractGObject *ActiveAddedObject() const { return FActiveAddedObject.get(); }
    TGEditorAction ActiveAction() const { return FActiveAction; }
    // Only leaves the current action (back to geaView); anything else raises
    // "Невозможно сменить текущую операцию".
    void SetActiveAction(TGEditorAction Value);
    QPoint HotPoint() const { return FHotPoint; }
    void SetHotPoint(QPoint Value) { FHotPoint = Value; }
    QPoint SelectionTopLeft();
    TRect SelectionRect();
    TRect ObjectsRect();
    qint32 MaxGroupID() const { return FMaxGroupID; }
    bool InDrag() const { return FMouseInMove; }
    int FindCursor() const { return FFindCursor; }
    void SetFindCursor(int Value);
    const std::vector<TAbstractGObject *> &LineOrderObjects();
    const std::vector<TAbstractGObject *> &LineOrderObjectsHorizontal();
    const QStringList &PicGUIDs() { return GetPicGUIDs(); }
    bool IsChanged() const { return FChanged; }
    bool CanUndo() const;
    bool CanRedo() const;
    int UndoCount() const { return int(FUndoList.size()); }
    int UndoPos() const { return FUndoPos; }

    // --- operations ---
    void BeginUpdate();
    void EndUpdate();
    // Schedules a redraw of what changed (coalesced by a 10 ms timer).
    void InvalidateMap();
    void InvalidateRect(const TRect &Rect);
    void DoFullRepain();
    void RepaintObjects();
    void InvalidatePictureIDX();
    // Looks the background picture up again in a store that was replaced after this
    // map was read (a project read aside and then taken over).
    void LookUpBackground();
    void ClearSelection();
    void CancelEdit();
    void CancelAddAction();
    void MoveSelected(int dX, int dY);
    TAbstractGObject *ObjectFromPoint(QPoint Pt, bool IgnoreReadOnly = false);
    // Sizes the control to its scroll box and its objects (AutoSize) and the bitmap
    // to the control.
    void ResizeMap();
    // Starts adding a line of the given class (a plain TGPolyLine when empty).
    void LineAdd(const QString &LineClass = QString());
    // The next left click places this object.
    void AddGObject(std::unique_ptr<TAbstractGObject> AGObject);
    void LinkData(TAbstractGObject *AObject, std::unique_ptr<TGObgectAbstractData> Data);
    int FindString(const QString &str);
    int FindStrings(const QStringList &strs);
    int FindAdres(const QString &str);
    TAbstractGObject *FindNearest(TAbstractGObject *AObject, TDirection Direction, bool WDataOnly);
    void ScrollSelToView();
    void ActivateHint(TAbstractGObject *AObject, bool FromCursorPoint);
    const QStringList &GetPicGUIDs();
    // The map picture (objects' box + 10 px) at zoom 1.
    QImage GetObjectsNormBitmap();
    void CopyBmpToClipBrd();
    // Encoder by extension: .bmp .jpg .gif .tiff .png, anything else BMP. A file that
    // cannot be written raises EKorvaneError; an empty map writes nothing.
    void SaveBmp(const QString &FileName);
    // Draws the preview anew unless the one held shows the map as it is now (a
    // preview read with the map counts as showing it).
    void CreateThumbnail();
    // Whether the preview held shows the map as it is now, so a write needs no drawing.
    bool ThumbnailCurrent() const;
    // The next CreateThumbnail draws anew, so a preview never shows a picture that
    // came stale from a file.
    void InvalidateThumbnail() { FThumbnailRevision = NoRevision; }
    const QImage &Thumbnail() const { return FThumbnailBuf; }
    // Grows with every change of what the map shows: a preview drawn at one revision
    // is current while the revision stays.
    quint64 PictureRevision() const { return FPictureRevision; }
    // Grows whenever an object joins or leaves the map: a drawing spread over time
    // holds object positions in the list only while it stays.
    quint64 ObjectsRevision() const { return FObjectsRevision; }
    // Whether the preview held was drawn by this program from the map as it is now,
    // not read with it.
    bool ThumbnailDrawnCurrent() const { return FThumbnailDrawn && FThumbnailRevision == FPictureRevision; }
    // Takes a preview drawn elsewhere from the map at Revision.
    void SetThumbnail(const QImage &Thumbnail, quint64 Revision);
    // Takes every object's repaint mark off after a drawing outside the bitmap.
    void ForgetRepaintMarks();
    // The drawing bitmap (null while hidden); for tests and benchmarks.
    const QImage &Item() const { return FItem; }
    // Selects Obj (and its group in edit mode).
    void SelectObject(TAbstractGObject *Obj, bool Exclusive);

    // --- change bracket and undo ---
    void DoBeforeChanged(bool LockUndoList = false);
    void DoAfterChanged(bool UnlockUndoList = false);
    void Undo();
    void Redo();
    void SetChanged(bool Value);

    // --- map operations ---
    void AlignSelected(TGObjectAlignment Aligment);
    void ArrangeObjects(bool Vertical);
    void Group();
    void UnGroup();
    qint32 GenerateGroupID() { return ++FMaxGroupID; }
    void BringSelectedToFront();
    void SentSelectedToBack();
    void MoveSelectionTop();
    void MoveSelectionBottom();
    // The internal clipboard: the selection's top-left corner, then every selected
    // object's record. Returns false (Clip untouched) with nothing selected.
    bool CopySelected(QByteArray &Clip);
    void PasteFrom(const QByteArray &Clip);
    void DeleteSelected();
    // A copy of the object for the template list: placed at (0, 0), deselected, an
    // icon without its host binding.
    static std::unique_ptr<TAbstractGObject> MakeTemplate(TAbstractGObject *Obj, TGObjectList *AParent);
    TAbstractGObject *PutTemplateTo(TAbstractGObject *Template, QPoint Pt, bool DoClearSelection);
    void ChangeTemplate(TAbstractGObject *Template);
    // The focused line or arc (none for other objects): a point at the hot point (an
    // arc adds a section), or its hot vertex removed; a line with fewer than MinPoints
    // points is deleted instead (3 for lines, 5 for arcs).
    void LineAddPoint();
    void LineRemovePoint(int MinPoints);

    // --- attributes of the selection (the style controls) ---
    // Each applies to the selected objects of the classes it concerns and records only
    // what changes. Colours, caps, the dash and the shadow settings record one undo
    // step per changed object; the others one step for the whole selection. The
    // transparencies join a bracket that the caller may hold open over a whole slide.
    // Font attributes of icons go to Font, or to DescriptionFont with IconDescription.
    enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
    void SetSelectionLineColor(TColor Value, bool IconDescription = false);
    // Rounded to whole pixels.
    void SetSelectionLineWidth(double Value);
    void SetSelectionStartCap(int Value);
    void SetSelectionEndCap(int Value);
    void SetSelectionDashStyle(int Value);
    // Alpha (255 opaque) of lines, shape outlines and texts.
    void SetSelectionLineAlpha(quint8 Value);
    void SetSelectionFillColor(TColor Value);
    void SetSelectionFillAlpha(quint8 Value);
    // clNone hides the shadow of texts and icons and the frame of pictures.
    void SetSelectionShadowColor(TColor Value);
    void SetSelectionShowShadow(bool Value);
    void SetSelectionShadowIntensity(quint8 Value);
    void SetSelectionFontName(const QString &Value, bool IconDescription);
    void SetSelectionFontSize(int Value, bool IconDescription);
    void SetSelectionFontStyle(TFontStyle Style, bool Value, bool IconDescription);
    void SetSelectionTextVertical(bool Value);
    // A StringAlignment value (near, centre, far) for text frames.
    void SetSelectionParagraphAlignment(qint32 Value);
    // A TTextAreaPosition value for icons.
    void SetSelectionTextAreaPosition(int Value);
    void SelectionImagesTo100();
    // Arrow size (rounded) and fill of every selected line.
    void SetSelectionArrow(double Width, double Height, bool Fill);

    // --- map stream ---
    qint64 WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags);
    qint64 ReadFromStream(QIODevice &Stream);
    // A *.kmap image of the map with the pictures it uses from the picture store.
    QByteArray SaveKmap();
    // Reads a *.kmap image; false (nothing changed) when the marker is missing.
    bool LoadKmap(const QByteArray &Bytes);

    // --- events ---
    void SetOnFocusedObjectChange(TNotifyEvent e) { FOnFocusedChange = std::move(e); }
    void SetOnSelectionChange(TNotifyEvent e) { FOnSelectionChange = std::move(e); }
    void SetOnStateChanged(TNotifyEvent e) { FOnStateChanged = std::move(e); }
    void SetOnFileExec(TOnFileExec e) { FOnFileExec = std::move(e); }
    // Raised on every mouse-up before the drag flags clear (context menus); X and Y
    // are control coordinates.
    void SetOnMouseUp(TMouseEvent e) { FOnMouseUp = std::move(e); }
    void SetOnDragOver(TDragEvent e) { FOnDragOver = std::move(e); }
    void SetOnDrop(TDragEvent e) { FOnDrop = std::move(e); }

    // --- notifications from the object list ---
    void ObjectStatesChanged(TAbstractGObject *Obj, TGObjectStates OldStates);
    void ObjectBoundsChanged(TAbstractGObject *Obj, const TRect &OldBounds);
    void ObjectListNotify(TAbstractGObject *Obj, bool Added);

    // Grid snap of one coordinate.
    static int SnapToGrid(int v, int g);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void StepUndoList(int step, bool keepGrid);
    void AnswerDragOver(QDropEvent *event);
    // input
    QPoint ToMap(QPoint p) const;
    void MouseDownAt(TMouseButton Button, TShiftState Shift, QPoint ControlPt, QPoint ScreenPt);
    void MouseMoveAt(TShiftState Shift, QPoint ControlPt, QPoint ScreenPt);
    void MouseUpAt(TMouseButton Button, TShiftState Shift, QPoint ControlPt);
    void UpdateHotObject(QPoint Pt, TShiftState Shift);
    void UpdateCursor(QPoint Pt, TShiftState Shift);
    void EscapeAction();
    void SelectGroupOf(TAbstractGObject *Obj);
    void ToggleSelection(TAbstractGObject *Obj);
    QPoint SnappedDragOffset(QPoint Offset);
    void HintTimerFired();
    // drawing
    void EnsureBitmaps();
    void ReleaseBitmaps();
    void PaintFull();
    // Paints what of FItem is still unpainted within Area (map coordinates): the first
    // paint of a large map draws the part on screen, the rest follows a band per turn.
    void PaintUnpainted(const QRect &Area);
    void PaintUnpaintedSlice();
    // Paints all that is left, for work that takes FItem as a whole.
    void CompleteItem();
    // The part of the map its scroll box shows, in map coordinates (all of it without one).
    QRect ShownArea() const;
    void PaintPartial();
    void PaintDrag();
    void PaintEditing();
    void PaintRectSelect();
    void PaintLineAdd();
    void RestoreFromBg(const QRect &R);
    // Background, objects meeting Region (except those Skip refuses) and grid.
    void PaintRegion(QImage &Target, const QRegion &Region, bool SkipSelected, bool SkipEditing);
    void MakeUpdateBg(bool SkipSelected, bool SkipEditing);
    QImage RenderDetached();
    QScrollArea *ScrollBox() const;
    void UpdateWidget(const TRect &MapRect);
    void DropCachedBackground();
    void PictureChanged() { ++FPictureRevision; }
    void RefreshBoundsCache();
    void ForgetOrder();
    // objects
    void ClearReadingOrders();
    void RebuildHostList();
    void RecountSelection();
    void RecomputeMaxGroupID();
    void SetStatesQuiet(TAbstractGObject *Obj, TGObjectStates States);
    std::vector<TAbstractGObject *> SelectedObjects() const;
    void RaiseStateChanged();
    void RaiseSelectionChange();
    void RaiseFocusedChange();
    void DiscardLine();
    void ReadMapFrom(QIODevice &Stream);
    std::unique_ptr<TAbstractGObject> CopyOf(TAbstractGObject *Obj);
    TGPolyLine *FocusedLine() const;

    TMapProperties FProps;
    QStringList FFullRight;
    QStringList FCanRead;
    QStringList FCanWrite;
    bool FForceToAll = false;
    QString FAltDNSErver;
    QString FFileName;
    int FBackgroundIdx = -1;

    std::unique_ptr<TGObjectEditorList> FGObjects;
    qint32 FMaxGroupID = 0;
    THostLinkList *FHostList = nullptr; // owned
    QStringList FPicGUIDs;

    TGEditorAction FActiveAction = geaView;
    TAbstractGObject *FEditedObject = nullptr;
    std::unique_ptr<TAbstractGObject> FActiveLineObject; // until it has been added
    TAbstractGObject *FActiveLine = nullptr;             // the line being drawn
    std::unique_ptr<TAbstractGObject> FActiveAddedObject;
    TAbstractGObject *FFocusedObject = nullptr;
    TAbstractGObject *FHotObject = nullptr;
    TAbstractGObject *FHintObject = nullptr;
    TAbstractGObject *FActiveLinkObject = nullptr;
    TAbstractGObject *FLastHintedObgect = nullptr;
    TAbstractGObject *FMouseDownObject = nullptr;
    int FSelectedCount = 0;
    QPoint FHotPoint;
    bool FLMouseIsDown = false;
    bool FRMouseIsDown = false;
    bool FMouseUpEscape = false;
    bool FMouseInMove = false;
    bool FPanning = false;
    bool AbortMouseUpAction = false;
    QPoint FMouseDownPos;
    QPoint FMouseDownPosScreen;
    QPoint FLastDrawedPos;
    QPoint FCursorPos;
    TRect FLastDrawedRect;
    int FSaveVerticalScrollPos = 0;
    int FSaveHorizontalScrollPos = 0;
    TCursor FDefCursor = 0;
    int FFindCursor = -1;
    double FZoom = 1.0;

    QImage FItem;
    QImage FItemBg;
    QImage FUpdateBg;
    QImage FThumbnailBuf;
    std::vector<TRect> InvalidRects;
    int FUpdateCnt = 0;
    bool IsInitalDrawning = true;
    bool FNeedFullRepaint = false;
    TRect FObjectsRect = TRect(0, 0, -1, -1);
    bool FObjectsRectValid = false;
    QTimer *UpdeteTimer = nullptr;
    QTimer *HintTimer = nullptr;
    // What of FItem the objects are not yet painted on, and the timer that paints it.
    QRegion FUnpainted;
    QTimer *FFillTimer = nullptr;
    std::vector<TAbstractGObject *> FLineOrderObjectsCash;
    std::vector<TAbstractGObject *> FLineOrderObjectsCashHorizontal;
    bool FLineOrderValid = false;
    bool FLineOrderHorizontalValid = false;
    bool ForceResizeFlag = false;
    static constexpr quint64 NoRevision = ~quint64(0);
    quint64 FPictureRevision = 0;
    quint64 FObjectsRevision = 0;
    quint64 FThumbnailRevision = NoRevision;
    bool FThumbnailDrawn = false;
    bool FRepainting = false;
    // The drag in progress: what moves and where it was drawn last.
    std::vector<TAbstractGObject *> FDragObjects;
    TRect FDragStartRect;
    QPoint FLastLinePoint;
    bool FLineHasPoint = false;
    // Bounds of every object, so a partial redraw does not ask each object again.
    TBoundsIndex FBoundsIndex;
    std::vector<int> FQueryBuf;

    std::vector<std::unique_ptr<QByteArray>> FUndoList;
    int FUndoPos = 0;
    std::unique_ptr<QByteArray> InitalState;
    bool FInternalChanges = false;
    bool FUndoIsLocked = false;
    bool FChanged = false;

    TNotifyEvent FOnFocusedChange;
    TNotifyEvent FOnSelectionChange;
    TNotifyEvent FOnStateChanged;
    TOnFileExec FOnFileExec;
    TMouseEvent FOnMouseUp;
    TDragEvent FOnDragOver;
    TDragEvent FOnDrop;
};
