/*
 * Starts the main window with the fixture's MakeForm and checks what the program loads before any
 * user action. With no arguments it opens the default project's pictures, templates and tree
 * structures, shows the welcome tab and has no file name. With a command-line project that does
 * not exist, none of the default content is loaded. After the welcome page's Samples action, a
 * three-map sample project is shown in the map list with no file name and Save off.
 */
#include "MainFormFixture.h"

#include "app/TMapListPage.h"
#include "app/TShablonTreeView.h"
#include "app/TWelcomePage.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TProject.h"

#include <QAction>
#include <QTabBar>

namespace {

using DefaultProjectWindowTest = MainFormTest;

TEST_F(DefaultProjectWindowTest, StartWithoutArgumentsOpensTheDefaultProject)
{
    auto form = MakeForm();
    form->show();
    Settle();

    EXPECT_EQ(TGPictureList::Global().Count(), 54);
    EXPECT_EQ(form->Shablon().Count(), 7);
    EXPECT_EQ(form->ShablonTreeView()->topLevelItemCount(), 7);
    EXPECT_TRUE(form->Maps().isEmpty());
    EXPECT_TRUE(form->FileName().isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Korvane"));
    EXPECT_FALSE(form->PublicAction(QStringLiteral("mSave"))->isEnabled());
    ASSERT_EQ(form->MapTab()->count(), 1);
    EXPECT_EQ(form->MapTab()->Kind(0), TMapTabStrip::pkWelcome);
    EXPECT_EQ(form->Project().TreeStructs().Count(), 5);
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DefaultProjectWindowTest, ACommandLineProjectIsOpenedInstead)
{
    auto form = MakeForm();
    form->SetCommandLineProject(QStringLiteral("/nonexistent/project.net"));
    form->show();
    Settle();
    // The picture list is global, so a count of 0 shows that the default project's pictures were
    // not loaded in this start.
    EXPECT_EQ(TGPictureList::Global().Count(), 0);
    EXPECT_EQ(form->Shablon().Count(), 0);
}

TEST_F(DefaultProjectWindowTest, SamplesOpenTheSampleProjectWithoutAFileName)
{
    auto form = MakeForm();
    form->show();
    Settle();
    auto *samples = form->findChild<QAction *>(QStringLiteral("WPSamples"));
    ASSERT_NE(samples, nullptr);
    ASSERT_TRUE(samples->isEnabled());
    // Samples is triggered like a menu click, and Settle lets the project finish loading before
    // the checks.
    samples->trigger();
    Settle();

    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(form->Maps().size(), 3);
    EXPECT_TRUE(form->FileName().isEmpty());
    EXPECT_FALSE(form->PublicAction(QStringLiteral("mSave"))->isEnabled());
    const int tab = form->MapTab()->currentIndex();
    ASSERT_GE(tab, 0);
    EXPECT_EQ(form->MapTab()->Kind(tab), TMapTabStrip::pkMapList);
    ASSERT_EQ(form->MapListPage()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        TGObjEditor *map = form->MapListPage()->MapAt(i);
        ASSERT_EQ(map, form->Maps().at(i));
        // Each map's thumbnail must exist straight after loading, before the map itself has been
        // shown.
        EXPECT_FALSE(map->Thumbnail().isNull()) << "the preview read with the map";
    }
    // The welcome tab is gone once the sample project is open.
    EXPECT_EQ(form->MapTab()->FindPage(form->WelcomePage()), -1);
}

} // namespace
