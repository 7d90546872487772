#pragma once
#include "commands/TObjectLinkPage.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;
class TAbstractGObject;
class TGObjEditor;
struct TShellHooks;

// The window "Параметры объекта": the hint and link of any map object and, by kind,
// an icon's picture, captions, menu and node binding, a text's plain text or an RTF
// frame's formatted text. Nothing reaches the object before "Ok"; Apply then makes
// all changes one undo step of the object's map.
class TIconEditorForm : public QDialog
{
    Q_OBJECT
public:
    // What the window offers beyond the object: the picture browser (gives the chosen
    // index, -1 for none), the user menus' names and what the link page needs.
    struct TContext
    {
        std::function<int()> ChoosePicture;
        QStringList MenuNames;
        TObjectLinkPage::TContext Link;
    };

    TIconEditorForm(TAbstractGObject &object, TShellHooks &hooks, QWidget *parent = nullptr,
                    TContext context = TContext());

    // Opens the window for the object (its editor may be absent) and applies on "Ok".
    // Returns whether something was applied.
    static bool Edit(TAbstractGObject &object, TGObjEditor *editor, TShellHooks &hooks, QWidget *parent,
                     TContext context);

    // Writes the fields into the object inside the editor's change bracket.
    void Apply(TGObjEditor *editor);

    // Runs when the picture box is clicked; gives the chosen picture, -1 for none.
    std::function<int()> ChoosePicture;

    QTabWidget *Pages() const { return FPages; }
    QWidget *IconPage() const { return FIconPage; }
    QWidget *TextPage() const { return FTextPage; }
    QWidget *RtfPage() const { return FRtfPage; }
    QToolButton *PictureBox() const { return FPicture; }
    QPlainTextEdit *CaptionEdit() const { return FCaption; }
    QPlainTextEdit *DescriptionEdit() const { return FDescription; }
    QComboBox *MenuCombo() const { return FMenu; }
    QCheckBox *HostCheck() const { return FHostCheck; }
    QLineEdit *AdressEdit() const { return FAdress; }
    QPlainTextEdit *TextEdit() const { return FText; }
    QTextEdit *RtfEdit() const { return FRtf; }
    TObjectLinkPage *LinkPage() const { return FLinkPage; }
    QCheckBox *LinkCheck() const { return FLinkPage->LinkCheck(); }
    QLineEdit *CommandEdit() const { return FLinkPage->CommandEdit(); }
    QTextEdit *HintEdit() const { return FHint; }
    QPushButton *OkButton() const { return FOk; }
    QPushButton *CancelButton() const { return FCancel; }
    int ChosenPicture() const { return FImageIndex; }

    void accept() override;

private:
    QWidget *MakeIconPage();
    QWidget *TextPage(QWidget *editor, QWidget *tools);
    void ShowPicture();
    void PictureClicked();
    void UpdateEnabled();

    TAbstractGObject &FObject;
    TShellHooks &FHooks;
    int FImageIndex = -1;

    QTabWidget *FPages = nullptr;
    QWidget *FIconPage = nullptr;
    QWidget *FTextPage = nullptr;
    QWidget *FRtfPage = nullptr;
    QToolButton *FPicture = nullptr;
    QPlainTextEdit *FCaption = nullptr;
    QPlainTextEdit *FDescription = nullptr;
    QComboBox *FMenu = nullptr;
    QCheckBox *FHostCheck = nullptr;
    QLineEdit *FAdress = nullptr;
    QPlainTextEdit *FText = nullptr;
    QTextEdit *FRtf = nullptr;
    TObjectLinkPage *FLinkPage = nullptr;
    QTextEdit *FHint = nullptr;
    QPushButton *FOk = nullptr;
    QPushButton *FCancel = nullptr;
};
