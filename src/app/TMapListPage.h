#pragma once
#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class TGObjEditor;
class TThumbnailQueue;

// The map list page (Panel3): a title and one large item per map of the project with a
// live 266 × 162 preview. It only reports what the user picked; the window acts.
// The list shows at once with the previews the maps hold (the one read with a map, or
// a placeholder); fresh ones are drawn a slice at a time while the page is shown,
// the items on screen first, and only for maps that changed since.
class TMapListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PreviewWidth = 266;
    static constexpr int PreviewHeight = 162;

    explicit TMapListPage(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    QString Title() const;
    // Rebuilds the items from the maps (item i: map i, caption its title).
    void UpdateMapPrewiew(const QList<TGObjEditor *> &maps);
    void RemoveMap(TGObjEditor *map);
    void UpdateCaption(TGObjEditor *map);
    void Clear();
    QListWidget *MapSelectList() const { return FList; }
    QMenu *MapPrewiewPopUp() const { return FPopup; }
    TGObjEditor *SelectedMap() const;
    TGObjEditor *MapAt(int row) const;
    int Count() const;
    // Draws what fresh previews remain at once (tests, and a caller that must wait).
    void FinishPreviews();
    TThumbnailQueue *Previews() const { return FPreviews; }

signals:
    void ShowRequested(TGObjEditor *map);
    void EditRequested(TGObjEditor *map);
    void DeleteRequested(TGObjEditor *map);
    void CopyImageRequested(TGObjEditor *map);
    void SaveImageRequested(TGObjEditor *map);
    void PropertiesRequested(TGObjEditor *map);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void AddMenuItem(const QString &caption, void (TMapListPage::*signal)(TGObjEditor *));
    // Asks for every stale preview, those of the items on screen first.
    void RequestPreviews();
    void RequestVisiblePreviews();
    void PreviewReady(TGObjEditor *map);

    QLabel *FTitle;
    QListWidget *FList;
    QMenu *FPopup;
    TThumbnailQueue *FPreviews;
    int FPressedRow = -1;
    bool FPopupAllowed = false;
};
