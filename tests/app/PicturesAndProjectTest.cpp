/*
 * Tests for the picture chooser and the project properties dialog, run inside the main window.
 * PicturesInWindow starts a new project and logs every file dialog as filter|ext in Dialogs. Open
 * dialogs answer Files and save dialogs answer SaveAs, and each modal picture chooser is driven by
 * a callback, with Chooser counting the runs. Pictures live in the global TGPictureList, whose
 * index-to-GUID mapping icons, picture objects and map backgrounds rely on.
 * ProjectPropertiesInWindow runs mProjProp through Run and checks the returned properties and
 * whether mSave gets enabled; other tests build the dialog directly from properties and
 * statistics.
 */
#include "MainFormFixture.h"
#include "TestSupport.h"

#include "app/TColorPickerButton.h"
#include "app/TPictureChooser.h"
#include "app/TProjectPropertiesDialog.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureObject.h"
#include "project/TProject.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using testsupport::FixturePath;

namespace {

// Fixture paths relative to FixturePath: the router picture, which the chooser labels 24x16, and a
// .png file the tests expect not to decode.
const QString kRouter = QStringLiteral("app/router_24x16.png");
const QString kBroken = QStringLiteral("app/broken.png");

class PicturesInWindow : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Form->show();
        Settle();
        // A new project: the default project's pictures and templates are not in the way.
        Form->mCreate();
        Map = Form->Maps().last();
        // Both answer lists start empty, so a dialog returns no files unless the test filled Files
        // or SaveAs first.
        Form->Hooks().ChooseFiles = [this](QWidget *, TShellHooks::TFileDialog kind, const QString &filter,
                                           const QString &ext, int &) {
            Dialogs.append(filter + QLatin1Char('|') + ext);
            return kind == TShellHooks::fdSave ? SaveAs : Files;
        };
    }
    // The store shared by the window and every chooser; the first test expects it to be empty
    // after mCreate.
    static TGPictureList &Store() { return TGPictureList::Global(); }

    // Runs the next picture chooser through `drive`; its return ends the dialog.
    void OnChooser(std::function<int(TPictureChooser &)> drive)
    {
        Form->Hooks().Exec = [this, drive](QDialog &dialog) {
            auto *chooser = dynamic_cast<TPictureChooser *>(&dialog);
            EXPECT_NE(chooser, nullptr) << "the dialog is the picture chooser";
            if (!chooser)
                return int(QDialog::Rejected);
            ++Chooser;
            return drive(*chooser);
        };
    }

    // The chooser picks picture `index` and confirms.
    void PickPicture(int index)
    {
        // Ok must be enabled once a picture is selected; the chooser is then accepted with that
        // index.
        OnChooser([index](TPictureChooser &chooser) {
            chooser.Select(index);
            EXPECT_TRUE(chooser.OkButton()->isEnabled());
            return int(QDialog::Accepted);
        });
    }

    void AddFixturePicture()
    {
        // AddOriginalStream returns the index of the new picture, and the assert requires it to be
        // the last one, which later tests address by index.
        const int index = Store().AddOriginalStream(ReadFixture(kRouter));
        ASSERT_EQ(index, Store().Count() - 1);
    }

    static QByteArray ReadFixture(const QString &name)
    {
        QFile file(FixturePath(name));
        // A failed open is reported with the fixture name, and readAll on the unopened file then
        // gives an empty array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    std::unique_ptr<TKorvaneMainForm> Form;
    TGObjEditor *Map = nullptr;
    // Answers of the file dialog hook: Files for open dialogs, SaveAs for save dialogs; Dialogs
    // records each request as filter|ext.
    QStringList Files;
    QStringList SaveAs;
    QStringList Dialogs;
    int Chooser = 0;
};

} // namespace

// goAddIcon opens the chooser. AddButton asks for files and adds the router picture, labelled by
// its size. Ok stays disabled until a picture is selected. Accepting does not place anything: it
// arms a waiting icon in simple-add mode with goAddIcon checked. Only the click at 60,50 places
// the icon there, with the picture's GUID and index 0, and returns the map to view mode.
TEST_F(PicturesInWindow, ChosenPictureGoesOnTheMapWithTheNextClick)
{
    ASSERT_FALSE(Map->ReadOnly());
    Files = {FixturePath(kRouter)};
    OnChooser([](TPictureChooser &chooser) {
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Изображения"));
        EXPECT_EQ(chooser.List()->count(), 0);
        EXPECT_FALSE(chooser.OkButton()->isEnabled());
        chooser.AddButton()->click();
        EXPECT_EQ(chooser.List()->count(), 1);
        EXPECT_EQ(chooser.List()->item(0)->text(), QStringLiteral("24x16"));
        EXPECT_FALSE(chooser.OkButton()->isEnabled()) << "nothing selected yet";
        chooser.Select(0);
        EXPECT_TRUE(chooser.OkButton()->isEnabled());
        return int(QDialog::Accepted);
    });
    Form->EditAction(QStringLiteral("goAddIcon"))->trigger();
    EXPECT_EQ(Chooser, 1);
    EXPECT_EQ(Dialogs, QStringList{QStringLiteral("Изображения|*.bmp;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.kpics|")});
    ASSERT_EQ(Store().Count(), 1);
    auto *waiting = dynamic_cast<TGIconObject *>(Map->ActiveAddedObject());
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(Map->ActiveAction(), geaSimpleObjectAdd);
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goAddIcon"))->isChecked());
    EXPECT_EQ(Map->GObjects()->Count(), 0) << "nothing is placed before the click";

    QTest::mouseClick(Map, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    ASSERT_EQ(Map->GObjects()->Count(), 1);
    auto *icon = dynamic_cast<TGIconObject *>(Map->GObjects()->Items(0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GUID(), Store().IdxToGUID(0));
    EXPECT_EQ(icon->ImageIndex(), 0);
    EXPECT_EQ(icon->GetPosition(), QPoint(60, 50));
    EXPECT_EQ(Map->ActiveAction(), geaView);
}

// Form->ShadowColorSource decides the frame. Without a source the picture is framed, black gives a
// frame, and clNone gives none. The bounds are measured with the frame, so the framed width minus
// the unframed one equals FrameAllowance; an unframed width W gives W + FrameAllowance when
// framed.
TEST_F(PicturesInWindow, PictureObjectIsFramedUnlessTheShadowColourIsNone)
{
    AddFixturePicture();
    struct Case
    {
        const char *name;
        std::function<TColor()> shadow;
        bool framed;
    } cases[] = {
        {"no style controls", nullptr, true},
        {"a shadow colour", [] { return TColor(0x000000); }, true},
        {"no shadow", [] { return clNone; }, false},
    };
    QList<int> widths;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form->ShadowColorSource = c.shadow;
        PickPicture(0);
        Form->EditAction(QStringLiteral("goAddImage"))->trigger();
        auto *picture = dynamic_cast<TGPictureObject *>(Map->ActiveAddedObject());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->ShowFrame(), c.framed);
        EXPECT_EQ(picture->GUID(), Store().IdxToGUID(0));
        widths.append(picture->GetBoundsRect().Width());
        // Each case cancels the armed object so the next trigger starts again from view mode.
        Map->CancelAddAction();
    }
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths.at(0), widths.at(1));
    EXPECT_EQ(widths.at(0) - widths.at(2), TGPictureObject::FrameAllowance) << "the size is measured with the frame";

    // The window reads the shadow colour of its look toolbar.
    auto *shadow = Form->findChild<TColorPickerButton *>(QStringLiteral("ShadowColor"));
    ASSERT_NE(shadow, nullptr);
    // The old window is destroyed, so Map and the shadow button are looked up again on the new
    // form, which has a new tab and no new project.
    Form.reset();
    Form = MakeForm();
    Form->NewTab(false);
    Map = Form->Maps().last();
    shadow = Form->findChild<TColorPickerButton *>(QStringLiteral("ShadowColor"));
    // Choosing a colour on the ShadowColor toolbar button feeds the same decision: clNone gives no
    // frame, and grey gives a frame.
    for (const TColor colour : {clNone, TColor(0x808080)}) {
        shadow->ChooseColor(colour);
        PickPicture(0);
        Form->EditAction(QStringLiteral("goAddImage"))->trigger();
        auto *picture = dynamic_cast<TGPictureObject *>(Map->ActiveAddedObject());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->ShowFrame(), colour != clNone);
        Map->CancelAddAction();
    }

    // A cancelled chooser leaves the map as it was.
    OnChooser([](TPictureChooser &) { return int(QDialog::Rejected); });
    Form->EditAction(QStringLiteral("goAddImage"))->trigger();
    EXPECT_EQ(Map->ActiveAddedObject(), nullptr);
    EXPECT_EQ(Map->ActiveAction(), geaView);
}

// Three bad files are given at once: a .png that does not decode, a path that does not exist, and
// a .KPICS file holding plain text. None of them is added, the store's changed flag stays as it
// was, and a single message lists each file with its reason.
TEST_F(PicturesInWindow, FilesThatDoNotDecodeAreReportedAndAddNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.png"));
    const QString notASet = dir.filePath(QStringLiteral("fake.KPICS"));
    QFile fake(notASet);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture set");
    fake.close();

    TPictureChooser chooser(Store(), Form->Hooks(), Form.get());
    const auto changedBefore = Store().Changed();
    chooser.AddFiles({FixturePath(kBroken), missing, notASet});
    EXPECT_EQ(Store().Count(), 0);
    EXPECT_EQ(chooser.List()->count(), 0);
    EXPECT_EQ(Store().Changed(), changedBefore);
    ASSERT_EQ(Asked.size(), 1) << "one message for all files";
    EXPECT_TRUE(Asked.first().startsWith(QStringLiteral("Изображения|Не удалось добавить:")));
    EXPECT_TRUE(Asked.first().contains(QStringLiteral("broken.png: файл не содержит изображения")));
    EXPECT_TRUE(Asked.first().contains(QStringLiteral("gone.png")));
    EXPECT_TRUE(Asked.first().contains(QStringLiteral("fake.KPICS: файл не является набором изображений")));

    // A good file among bad ones is still added.
    Asked.clear();
    // A good file next to a bad one is still added and decoded, and the bad one still yields one
    // message.
    chooser.AddFiles({FixturePath(kBroken), FixturePath(kRouter)});
    EXPECT_EQ(Store().Count(), 1);
    EXPECT_EQ(chooser.List()->count(), 1);
    EXPECT_TRUE(Store().IsDecoded(0));
    EXPECT_EQ(Asked.size(), 1);

    // A double click on a thumbnail confirms it.
    chooser.show();
    QListWidget *list = chooser.List();
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // The first click selects the thumbnail, and the double click on the same point accepts the
    // chooser with that picture.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(chooser.result(), int(QDialog::Accepted));
    EXPECT_EQ(chooser.Chosen(), 0);
}

// Two copies of the router picture are saved as a picture set. Maps are marked unchanged so that
// only the store's flag shows. The save dialog asks with extension .kpics, and ProjectChanged
// keeps mSave enabled because the set file does not hold the project's pictures. After the second
// picture is deleted, merging the set twice brings back only the missing picture, in its old GUID
// order, without a message.
TEST_F(PicturesInWindow, PictureSetSavedAndMergedTwiceAddsItsPicturesOnce)
{
    AddFixturePicture();
    AddFixturePicture();
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("icons.kpics"));
    SaveAs = {set};
    for (TGObjEditor *map : Form->Maps())
        map->SetChanged(false);
    Form->UpdateActions();
    ASSERT_TRUE(Store().Changed());
    {
        // The first chooser lives in its own block and is destroyed before the second one is built
        // on the same store.
        TPictureChooser chooser(Store(), Form->Hooks(), Form.get());
        chooser.ProjectChanged = [this] { Form->PublicAction(QStringLiteral("mSave"))->setEnabled(true); };
        chooser.SaveButton()->click();
        EXPECT_EQ(chooser.SaveButton()->toolTip(), QStringLiteral("Сохранить набор изображений"));
    }
    EXPECT_EQ(Dialogs, QStringList{QStringLiteral("Набор изображений|*.kpics|.kpics")});
    ASSERT_TRUE(QFile::exists(set));
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled())
        << "the pictures are still not in the project file";
    const QStringList guids{Store().IdxToGUID(0), Store().IdxToGUID(1)};

    Store().Delete(1);
    TPictureChooser chooser(Store(), Form->Hooks(), Form.get());
    chooser.AddFiles({set, set});
    ASSERT_EQ(Store().Count(), 2);
    EXPECT_EQ(QStringList({Store().IdxToGUID(0), Store().IdxToGUID(1)}), guids);
    EXPECT_EQ(chooser.List()->count(), 2);
    EXPECT_TRUE(Asked.isEmpty());
}

// An icon uses picture 1. The maps are marked unchanged and the store is written out, so mSave
// starts disabled and UsedPictureGUIDs lists that one GUID. Deleting a used picture asks first: No
// and Cancel keep it, and each asks once. Yes removes it and enables mSave, and the icon keeps its
// GUID with index -1. Then picture 0, which nothing uses, is removed without a question.
TEST_F(PicturesInWindow, DeletingAPictureInUseAsksAndTheMapShowsThePlaceholder)
{
    AddFixturePicture();
    AddFixturePicture();
    auto icon = std::make_unique<TGIconObject>();
    icon->SetImageIndex(1);
    TGIconObject *placed = icon.get();
    Map->GObjects()->Add(std::move(icon));
    const QString guid = Store().IdxToGUID(1);
    for (TGObjEditor *map : Form->Maps())
        map->SetChanged(false);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    Store().WriteToStream(written); // as a save does, clearing the store's flag
    Form->UpdateActions();
    ASSERT_FALSE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());
    EXPECT_EQ(Form->UsedPictureGUIDs(), QStringList{guid});

    // Each deletion runs a fresh chooser through ChoosePicture; the chooser deletes the selected
    // picture and is closed as rejected, so nothing is chosen.
    const auto deleteIn = [this](int index) {
        OnChooser([index](TPictureChooser &chooser) {
            chooser.Select(index);
            chooser.DeleteButton()->click();
            return int(QDialog::Rejected);
        });
        Form->ChoosePicture(Store());
    };
    const QString question = QStringLiteral("Удаление изображения|Изображение используется как минимум на одной из "
                                            "схем или в шаблонах. Удалить это изображение в любом случае?.");
    for (const auto answer : {QMessageBox::No, QMessageBox::Cancel}) {
        Answer = answer;
        deleteIn(1);
        EXPECT_EQ(Store().Count(), 2);
    }
    EXPECT_EQ(Asked, QStringList(2, question));

    Answer = QMessageBox::Yes;
    deleteIn(1);
    EXPECT_EQ(Store().Count(), 1);
    EXPECT_EQ(placed->ImageIndex(), -1) << "the icon looks its picture up again";
    EXPECT_EQ(placed->GUID(), guid);
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());

    // A picture nobody uses goes without a question.
    Asked.clear();
    deleteIn(0);
    EXPECT_EQ(Store().Count(), 0);
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(PicturesInWindow, MapPropertiesPickTheBackgroundThroughTheChooser)
{
    AddFixturePicture();
    // One hook serves both dialogs: the map properties dialog clicks its MapBackground button,
    // which opens the chooser from inside it, and the chooser picks picture 0.
    Form->Hooks().Exec = [this](QDialog &dialog) {
        if (auto *chooser = dynamic_cast<TPictureChooser *>(&dialog)) {
            chooser->Select(0);
            return int(QDialog::Accepted);
        }
        dialog.findChild<QToolButton *>(QStringLiteral("MapBackground"))->click();
        return int(QDialog::Accepted);
    };
    Form->TabProp();
    EXPECT_EQ(Map->BackgroundIdx(), 0);
    EXPECT_EQ(Map->BackgroundGUID(), Store().IdxToGUID(0));
}

// ---------------------------------------------------------------------------------
// Project properties

namespace {

class ProjectPropertiesInWindow : public MainFormTest
{
protected:
    // The new project's map is marked unchanged and the actions are refreshed so that mSave starts
    // disabled; any later enabling comes only from property changes.
    void SetUp() override
    {
        Form = MakeForm();
        Form->show();
        Settle();
        // A new project, with the backup properties of one.
        Form->mCreate();
        Form->Maps().last()->SetChanged(false);
        Form->UpdateActions();
    }

    bool SaveEnabled() const { return Form->PublicAction(QStringLiteral("mSave"))->isEnabled(); }

    // Runs mProjProp with `drive` filling the dialog; its return ends the dialog.
    void Run(std::function<int(TProjectPropertiesDialog &)> drive)
    {
        // Any dialog that is not the properties dialog fails and is rejected; otherwise drive
        // decides the result.
        Form->Hooks().Exec = [drive](QDialog &dialog) {
            auto *properties = dynamic_cast<TProjectPropertiesDialog *>(&dialog);
            EXPECT_NE(properties, nullptr);
            return properties ? drive(*properties) : int(QDialog::Rejected);
        };
        Form->PublicAction(QStringLiteral("mProjProp"))->trigger();
    }

    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

// mCreate gives backups on save, deletion after 1 day and the default folder. Ok without an edit,
// and Cancel after an edit, both leave the properties equal to start with mSave disabled. The
// comment alone counts as a change, stored with CR LF while the edit shows LF.
TEST_F(ProjectPropertiesInWindow, ConfirmedChangesAreKeptAndEnableSave)
{
    ASSERT_FALSE(SaveEnabled());
    ASSERT_TRUE(Form->PublicAction(QStringLiteral("mProjProp"))->isEnabled());
    const TProjectProperties start = Form->ProjectProperties();
    EXPECT_TRUE(start.BackUpOnSave);
    EXPECT_EQ(start.BackUpDelOld, 1u);
    EXPECT_EQ(start.BackUpFolder, TProject::DefaultBackUpFolder());

    // Untouched, and cancelled after edits: nothing changes.
    Run([](TProjectPropertiesDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Свойства проекта"));
        EXPECT_TRUE(d.BackUpOnSaveCheck()->isChecked());
        EXPECT_TRUE(d.DelOldCheck()->isChecked());
        EXPECT_EQ(d.DelOldEdit()->text(), QStringLiteral("1"));
        EXPECT_TRUE(d.FileNameEdit()->isReadOnly());
        EXPECT_EQ(d.FileNameEdit()->text(), QString()) << "a project never saved has no file";
        EXPECT_FALSE(d.BindingCheck()->isChecked());
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(SaveEnabled()) << "Ok without a change is no change";
    Run([](TProjectPropertiesDialog &d) {
        d.CommentEdit()->setPlainText(QStringLiteral("ignored"));
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(Form->ProjectProperties() == start);
    EXPECT_FALSE(SaveEnabled());

    // The comment alone is a change; its lines are kept with CR LF.
    Run([](TProjectPropertiesDialog &d) {
        d.CommentEdit()->setPlainText(QStringLiteral("Склад\nвторой этаж"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(Form->ProjectProperties().ProjectComment, QStringLiteral("Склад\r\nвторой этаж"));
    EXPECT_TRUE(SaveEnabled());

    // Round trip of the backup settings, the folder through the picker.
    Run([](TProjectPropertiesDialog &d) {
        EXPECT_EQ(d.CommentEdit()->toPlainText(), QStringLiteral("Склад\nвторой этаж"));
        QString asked;
        // BrowseFolder receives the current folder, and the returned "/srv/backups" is shown with
        // a trailing slash added.
        d.BrowseFolder = [&asked](const QString &initial) {
            asked = initial;
            return QStringLiteral("/srv/backups");
        };
        d.BrowseButton()->click();
        EXPECT_EQ(asked, TProject::DefaultBackUpFolder());
        EXPECT_EQ(d.BackUpFolderEdit()->text(), QStringLiteral("/srv/backups/"));
        d.DelOldEdit()->setText(QStringLiteral("30"));
        return int(QDialog::Accepted);
    });
    TProjectProperties now = Form->ProjectProperties();
    EXPECT_EQ(now.BackUpFolder, QStringLiteral("/srv/backups/"));
    EXPECT_EQ(now.BackUpDelOld, 30u);
    EXPECT_TRUE(now.BackUpOnSave);

    Run([](TProjectPropertiesDialog &d) {
        EXPECT_EQ(d.DelOldEdit()->text(), QStringLiteral("30"));
        EXPECT_EQ(d.BackUpFolderEdit()->text(), QStringLiteral("/srv/backups/"));
        // Turning backups off disables the folder group and the day count, yet the count and
        // folder are kept as they were.
        d.BackUpOnSaveCheck()->setChecked(false);
        EXPECT_FALSE(d.BackUpGroup()->isEnabled());
        EXPECT_FALSE(d.DelOldEdit()->isEnabled());
        return int(QDialog::Accepted);
    });
    now = Form->ProjectProperties();
    EXPECT_FALSE(now.BackUpOnSave);
    EXPECT_EQ(now.BackUpDelOld, 30u) << "the days stay while backups are off";
    EXPECT_EQ(now.BackUpFolder, QStringLiteral("/srv/backups/"));
}

// The day count is the edit's number only while its box is checked. "7" gives 7, while empty, "0"
// or an unchecked box give 0. start uses 3 so that every case differs from it and IsChanged is
// true.
TEST_F(ProjectPropertiesInWindow, DayCountFollowsItsCheckBox)
{
    struct Case
    {
        const char *name;
        bool checked;
        const char *text;
        quint32 days;
    } cases[] = {
        {"checked with a number", true, "7", 7},
        {"checked and empty", true, "", 0},
        {"checked with 0", true, "0", 0},
        {"unchecked with a number", false, "7", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProjectProperties start;
        start.BackUpDelOld = 3;
        TProjectPropertiesDialog d(start, TProjectStatistics());
        d.DelOldCheck()->setChecked(c.checked);
        EXPECT_EQ(d.DelOldEdit()->isEnabled(), c.checked);
        d.DelOldEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(d.Properties().BackUpDelOld, c.days);
        EXPECT_TRUE(d.IsChanged());
    }
    // Digits only.
    TProjectPropertiesDialog d{TProjectProperties(), TProjectStatistics()};
    d.DelOldEdit()->clear();
    // Typing "1x2-" leaves "12", so the field accepts digits only.
    QTest::keyClicks(d.DelOldEdit(), QStringLiteral("1x2-"));
    EXPECT_EQ(d.DelOldEdit()->text(), QStringLiteral("12"));
    // A zero count opens with its box unchecked.
    TProjectProperties never;
    // A count of 0 opens with the box unchecked, and the dialog does not count that as a change.
    never.BackUpDelOld = 0;
    TProjectPropertiesDialog off(never, TProjectStatistics());
    EXPECT_FALSE(off.DelOldCheck()->isChecked());
    EXPECT_FALSE(off.IsChanged());
}

// With a file there are 8 lines. Sizes show in whole kilobytes rounded down: 5000 bytes of
// pictures (about 4.88 kB) read "4 kB", and the 3000-byte file (about 2.93 kB) reads "2kB",
// without a space. The last line holds the file's change time as dd.mm.yyyy hh:mm.ss. The file
// name field shows the base name without its suffix. Without a file only the four counts remain.
TEST_F(ProjectPropertiesInWindow, StatisticsCountThePicturesAndDescribeTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plant.net"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(3000, 'x'));
    out.close();
    TProjectStatistics statistics;
    statistics.Pictures = 3;
    statistics.PicturesSize = 5000;
    statistics.Templates = 2;
    statistics.Hosts = 9;
    statistics.FileName = file;
    TProjectPropertiesDialog d(TProjectProperties(), statistics);
    const QStringList lines = d.StatisticsLines();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 5), QStringList({QStringLiteral("Изображений|3"), QStringLiteral("Размер изображений|4 kB"),
                                            QStringLiteral("Шаблонов|2"), QStringLiteral("Хостов (включая кеш)|9"),
                                            QStringLiteral("Размер файла|2kB")}));
    const QRegularExpression time(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d\\.\\d\\d$"));
    EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("Файл изменен|")));
    EXPECT_TRUE(time.match(lines.at(7).section(QLatin1Char('|'), 1)).hasMatch()) << lines.at(7).toStdString();
    EXPECT_EQ(d.FileNameEdit()->text(), QStringLiteral("plant"));

    // Without a file only the counts.
    statistics.FileName.clear();
    EXPECT_EQ(TProjectPropertiesDialog(TProjectProperties(), statistics).StatisticsLines().size(), 4);
}

TEST_F(ProjectPropertiesInWindow, PropertiesComeBackFromTheSavedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.net"));
    // Every property is changed through the dialog, and the project is then saved to a temporary
    // path, which clears the mSave state.
    Run([&dir](TProjectPropertiesDialog &d) {
        d.CommentEdit()->setPlainText(QStringLiteral("первая\nвторая"));
        d.BackUpFolderEdit()->setText(dir.filePath(QStringLiteral("copies/")));
        d.DelOldEdit()->setText(QStringLiteral("14"));
        d.BackUpOnSaveCheck()->setChecked(false);
        return int(QDialog::Accepted);
    });
    const TProjectProperties saved = Form->ProjectProperties();
    Form->mSaveAs(path);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(SaveEnabled());

    // A second window opens the saved file and must read back equal properties, including the CR
    // LF comment, along with the file path in its statistics.
    auto other = MakeForm();
    other->OpenProject(path, false);
    EXPECT_TRUE(other->ProjectProperties() == saved);
    EXPECT_EQ(other->ProjectProperties().ProjectComment, QStringLiteral("первая\r\nвторая"));
    TProjectStatistics statistics = other->ProjectStatistics();
    EXPECT_EQ(statistics.FileName, path);
    Form->Hooks().Exec = [](QDialog &dialog) {
        EXPECT_EQ(dynamic_cast<TProjectPropertiesDialog &>(dialog).FileNameEdit()->text(), QStringLiteral("plant"));
        return int(QDialog::Rejected);
    };
    // The second window gets the same hook, so its properties dialog must show the saved file's
    // base name.
    other->Hooks().Exec = Form->Hooks().Exec;
    other->ProjProp();
}
