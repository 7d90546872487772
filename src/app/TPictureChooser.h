#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>

class QDialogButtonBox;
class QListWidget;
class QPushButton;
class TGPictureList;
struct TShellHooks;

// The picture browser "Изображения": every picture of a store as a 140 × 90 thumbnail
// captioned with its size. The user picks one ("Ok" or a double click), adds pictures
// from image files and picture sets, deletes one, or saves the whole store as a
// picture set.
class TPictureChooser : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ThumbWidth = 140;
    static constexpr int ThumbHeight = 90;

    TPictureChooser(TGPictureList &store, TShellHooks &hooks, QWidget *parent = nullptr);

    // The selected picture's index in the store, -1 for none.
    int Chosen() const;
    void Select(int index);

    // "Добавить": image files are added under new identifiers; a picture set (*.kpics)
    // adds those of its pictures the store lacks. Files that cannot be read, images
    // that do not decode and files that are no picture set are reported together and
    // add nothing.
    void AddFiles(const QStringList &names);
    // "Удалить": asks first when a map or a template uses the picture.
    void DeleteSelected();
    // "Сохранить": the whole store as a picture set.
    void SaveStore();

    // The GUIDs of the pictures maps and templates use; asked before a deletion.
    std::function<QStringList()> UsedGUIDs;
    // Runs after pictures were added or deleted: the maps and templates look their
    // picture indexes up again (a merged set can bring back a missing picture).
    std::function<void()> PicturesChanged;
    // Runs after a deletion, and when saving a picture set cleared the store's changed
    // flag while the project file still lacks those pictures.
    std::function<void()> ProjectChanged;

    QListWidget *List() const { return FList; }
    QPushButton *OkButton() const { return FOk; }
    QPushButton *AddButton() const { return FAdd; }
    QPushButton *DeleteButton() const { return FDelete; }
    QPushButton *SaveButton() const { return FSave; }

    // The filter of the "Добавить" dialog.
    static QString AddFilter();

private:
    void Rebuild();
    void UpdateButtons();
    // Adds one file; the reason it was not added, empty on success.
    QString AddFile(const QString &name);

    TGPictureList &FStore;
    TShellHooks &FHooks;
    QListWidget *FList;
    QPushButton *FOk = nullptr;
    QPushButton *FAdd = nullptr;
    QPushButton *FDelete = nullptr;
    QPushButton *FSave = nullptr;
};
