#pragma once
#include "gobjects/TColor.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TFilterGroupBox;
class TMapRightsTable;
class TNLServerCoonnectionManager;
class TValueList;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QTabWidget;
class QToolButton;
class TGObjEditor;

// The map properties dialog "Свойства схемы": title, comment, fill colour and
// opacity, background picture; the publishing page (off without a server session)
// and read-only facts about the map. "Ok" writes the values back to the map.
class TMapPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    TMapPropertiesDialog(TGObjEditor &map, QWidget *parent = nullptr);
    ~TMapPropertiesDialog() override;

    // Writes the dialog's values to the map (each setter marks it changed only on a
    // real change).
    void Apply();
    // The publishing page is usable while the server session is on-line.
    void SetOnLine(bool OnLine);
    // Whether the user asked to publish the map (the window uploads it).
    bool PublishWanted() const;

    // While the session is on-line, asks the server for its user list and, for a
    // published map, for the lock and the map's server properties. Until every
    // answer has come, "Обращение к серверу..." turns and nothing can be edited;
    // then the rights of Manager's login decide what may change.
    void AskServer(TNLServerCoonnectionManager &Manager);
    // The answers, as lines of a generic request. A refused lock or a reply that is
    // not a good one ends the wait too, and leaves the map unchangeable.
    void LockReplied(const QStringList &Reply);
    void PropertiesReplied(const QStringList &Reply);
    void UsersReplied(const QStringList &Reply);
    bool WaitingForServer() const;

    TMapRightsTable *RightsTable() const { return FRights; }
    QCheckBox *PublishCheck() const { return FPublish; }
    QCheckBox *ForceToAllCheck() const { return FForceToAll; }
    QPushButton *AddUserButton() const { return FAddUser; }
    QPushButton *OkButton() const { return FOk; }
    // Picks logins among the server's users (login -> display name); the window
    // may replace the standard chooser.
    std::function<QStringList(const TValueList &Users)> ChooseUsers;

    QLineEdit *TitleEdit() const { return FTitle; }
    QPlainTextEdit *DescriptionEdit() const { return FDescription; }
    QSlider *AlphaTrack() const { return FAlpha; }
    QTabWidget *Pages() const { return FPages; }
    // The filter of the map's notices about new computers (its structure text is
    // what the map keeps).
    QCheckBox *NotifyCheck() const { return FNotify; }
    TFilterGroupBox *FilterGroup() const { return FFilterGroup; }
    void SetBackgroundIdx(int index);
    int BackgroundIdx() const { return FBackgroundIdx; }
    void SetColor(TColor color);

    // Picks a picture from the store; -1 when nothing was picked. The window sets
    // the picture chooser here.
    std::function<int()> ChoosePicture;

private:
    QWidget *MakeParameters();
    QWidget *MakePublishing();
    QWidget *MakeMore();
    QWidget *MakeSynchronization();
    void UpdatePreview();
    void UpdateEnabled();
    void AddUsers();

    TGObjEditor &FMap;
    QTabWidget *FPages;
    QCheckBox *FPublish = nullptr;
    QCheckBox *FForceToAll = nullptr;
    QLineEdit *FTitle = nullptr;
    QPlainTextEdit *FDescription = nullptr;
    QToolButton *FColorButton = nullptr;
    QSlider *FAlpha = nullptr;
    QLabel *FAlphaValue = nullptr;
    QToolButton *FBackground = nullptr;
    TColor FColor = 0;
    int FBackgroundIdx = -1;

    QPushButton *FOk = nullptr;
    QCheckBox *FNotify = nullptr;
    TFilterGroupBox *FFilterGroup = nullptr;
    bool FHadFilter;
    QString FShownFilter;
    QGroupBox *FSecurity = nullptr;
    TMapRightsTable *FRights = nullptr;
    QPushButton *FAddUser = nullptr;
    QPushButton *FRemoveUser = nullptr;
    QLabel *FWaitImage = nullptr;
    QLabel *FWaitText = nullptr;
    QTimer *FWaitAnimation = nullptr;
    int FWaitFrame = 0;
    bool FOnLine = false;
    QString FLogin;
    bool FWantLock = false, FWantProps = false, FWantUsers = false;
    bool FGotLock = false, FGotProps = false, FGotUsers = false;
    bool FLockHeld = false;
    // A published map may change only once the server said whose it is.
    bool FMayChangeProps;
    bool FMayEdit;
    std::unique_ptr<TValueList> FUsers;
};
