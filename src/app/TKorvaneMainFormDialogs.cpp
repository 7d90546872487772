// The main window's picture chooser, the commands that place a chosen picture, and
// the project properties dialog.
#include "app/TKorvaneMainForm.h"

#include "app/TColorPickerButton.h"
#include "app/TMainFormServer.h"
#include "app/TPictureChooser.h"
#include "app/TProjectPropertiesDialog.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPictureUser.h"
#include "hosts/THostContainerList.h"
#include "project/TProject.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/WipeText.h"

#include <QAction>
#include <QSet>

void TKorvaneMainForm::WireDialogCommands()
{
    // The properties action is used without a null check, so PublicAction must know mProjProp by
    // this point.
    QAction *properties = PublicAction(QStringLiteral("mProjProp"));
    properties->setEnabled(true);
    connect(properties, &QAction::triggered, this, &TKorvaneMainForm::ProjProp);
    WireNetinfoCommands();
    WireNavigatorCommands();
    // The picture commands are edit actions that may be absent, and each is connected only if
    // found.
    if (QAction *icon = EditAction(QStringLiteral("goAddIcon")))
        connect(icon, &QAction::triggered, this, &TKorvaneMainForm::AddIconCommand);
    if (QAction *image = EditAction(QStringLiteral("goAddImage")))
        connect(image, &QAction::triggered, this, &TKorvaneMainForm::AddImageCommand);
    // The shadow colour of the look toolbar decides whether a new picture is framed.
    if (auto *shadow = findChild<TColorPickerButton *>(QStringLiteral("ShadowColor")))
        ShadowColorSource = [shadow] { return shadow->Color(); };
}

// ---------------------------------------------------------------------------------
// Pictures

int TKorvaneMainForm::ChoosePicture(TGPictureList &store)
{
    // Runs the chooser modally over the given store. The chooser learns which picture GUIDs are in
    // use, re-resolves pictures when the list changes and marks the project for saving. The result
    // is the chosen index in the store, or -1 when the dialog is not accepted.
    TPictureChooser chooser(store, FHooks, this);
    chooser.UsedGUIDs = [this] { return UsedPictureGUIDs(); };
    chooser.PicturesChanged = [this] { ReresolvePictures(); };
    chooser.ProjectChanged = [this] { EnableSave(); };
    if (FHooks.Exec(chooser) != QDialog::Accepted)
        return -1;
    return chooser.Chosen();
}

QStringList TKorvaneMainForm::UsedPictureGUIDs() const
{
    // Collects the union of GUIDs used by every map and by every live icon and picture object,
    // without blanks, sorted. Example: maps give B and A, an icon gives A, a picture gives an
    // empty GUID; the result is A, B.
    QSet<QString> used;
    for (TGObjEditor *map : FMaps)
        for (const QString &guid : map->GetPicGUIDs())
            used.insert(guid);
    // Every icon and picture object in existence, so the templates count as well.
    for (const auto kind : {TGPictureUser::puIcon, TGPictureUser::puPicture})
        for (TGPictureUser *user : TGPictureUser::Users(kind)) {
            // A user of either kind that is neither a TGIconObject nor a TGPictureObject adds
            // nothing.
            if (const auto *icon = dynamic_cast<const TGIconObject *>(user))
                used.insert(icon->GUID());
            else if (const auto *picture = dynamic_cast<const TGPictureObject *>(user))
                used.insert(picture->GUID());
        }
    used.remove(QString());
    QStringList guids(used.begin(), used.end());
    guids.sort();
    return guids;
}

void TKorvaneMainForm::ReresolvePictures()
{
    // After the picture list changes, the picture indexes of all users and all maps are dropped,
    // so each looks its picture up again by GUID.
    TGPictureUser::InvalidateAll();
    for (TGObjEditor *map : FMaps)
        map->InvalidatePictureIDX();
}

void TKorvaneMainForm::AddIconCommand()
{
    TGObjEditor *map = ActiveMap();
    // Nothing happens without an active map or on a read-only one. A cancelled chooser adds no
    // icon, but the actions are still refreshed.
    if (!map || map->ReadOnly())
        return;
    const int index = ChoosePicture(TGPictureList::Global());
    if (index >= 0) {
        auto icon = std::make_unique<TGIconObject>();
        icon->SetImageIndex(index);
        map->AddGObject(std::move(icon));
    }
    UpdateActions();
}

void TKorvaneMainForm::AddImageCommand()
{
    TGObjEditor *map = ActiveMap();
    if (!map || map->ReadOnly())
        return;
    const int index = ChoosePicture(TGPictureList::Global());
    if (index >= 0) {
        auto picture = std::make_unique<TGPictureObject>();
        // The frame first: the picture's own size is measured with the frame around it.
        picture->SetShowFrame(!ShadowColorSource || ShadowColorSource() != clNone);
        picture->SetImageIndex(index);
        map->AddGObject(std::move(picture));
    }
    UpdateActions();
}

// ---------------------------------------------------------------------------------
// Project properties

TProjectProperties TKorvaneMainForm::ProjectProperties() const
{
    TProjectProperties p;
    p.BackUpOnSave = FProject->BackUpOnSave();
    p.BackUpDelOld = FProject->BackUpDelOld();
    p.BackUpFolder = FProject->BackUpFolder();
    p.ProjectComment = FProject->ProjectComment();
    p.ServerBinding = FProject->ServerBinding();
    p.ServerAdress = FProject->ServerAdress();
    p.ServerLogin = FProject->ServerLogin();
    return p;
}

void TKorvaneMainForm::SetProjectProperties(const TProjectProperties &properties)
{
    // The binding goes through the server session (TMainFormServer::ApplyBinding).
    FProject->SetBackUpOnSave(properties.BackUpOnSave);
    // Only the backup settings and the comment are written here. The server fields of the
    // properties are left to ApplyBinding.
    FProject->SetBackUpDelOld(properties.BackUpDelOld);
    FProject->SetBackUpFolder(properties.BackUpFolder);
    FProject->SetProjectComment(properties.ProjectComment);
}

TProjectStatistics TKorvaneMainForm::ProjectStatistics() const
{
    TProjectStatistics statistics;
    TGPictureList &pictures = TGPictureList::Global();
    statistics.Pictures = pictures.Count();
    statistics.PicturesSize = pictures.FullStreamSize();
    statistics.Templates = Shablon().Count();
    statistics.Hosts = THostContainerList::Instance().Count();
    statistics.FileName = FFileName;
    return statistics;
}

void TKorvaneMainForm::ProjProp()
{
    TProjectPropertiesDialog dialog(ProjectProperties(), ProjectStatistics(), FServer->Manager().HasPassword(), this);
    const bool accepted = FHooks.Exec(dialog) == QDialog::Accepted;
    // The password is copied out and the dialog's copy cleared whether or not the dialog was
    // accepted. The local copy is wiped at the end on every path.
    QString password = dialog.Password();
    dialog.ClearPassword();
    // Plain settings are applied when either flag is set. The server binding, with the password,
    // is applied only when the binding itself changed.
    if (accepted && (dialog.IsChanged() || dialog.BindingChanged())) {
        const TProjectProperties properties = dialog.Properties();
        SetProjectProperties(properties);
        if (dialog.BindingChanged())
            FServer->ApplyBinding(properties.ServerBinding, properties.ServerAdress, properties.ServerLogin, password);
        EnableSave();
    }
    WipeText(password);
}
