/*
 * Checks two pieces of main-window state that follow what is active: the status-bar texts and the
 * colour box of the fonts toolbar. The fixture builds a shown 900 × 600 main form for each test
 * and reads status labels by object name. Each test changes the current tab or the focused object,
 * then refreshes the status bar or drives the style controls before reading back.
 */
#include "MainFormFixture.h"

#include "app/TColorPickerButton.h"
#include "app/TStyleControls.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace {

class StatusItems : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Form->resize(900, 600);
        Form->show();
        Settle();
    }
    // Looks the label up by object name on every call and returns its current text; the label has
    // to exist under that name.
    QString Status(const char *name) const { return Form->findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

TEST_F(StatusItems, NavigatorSelectionShowsOnlyWhileTheNavigatorIsActive)
{
    // The source reports 3 selected of 10, which the status bar must render as "Выделено - 3 из
    // 10" while the navigator page is current.
    Form->SetNavigatorSelectionSource([] { return std::make_pair(3, 10); });
    Form->NewTab(false);
    int navigatorPage = 0;
    // AddPage returns the index of the new tab, which is then made current so the status bar reads
    // from the navigator.
    const int tab = Form->MapTab()->AddPage(TMapTabStrip::pkDBNavigator, &navigatorPage, nullptr,
                                            QStringLiteral("База данных"), QString(), QIcon());
    Form->MapTab()->setCurrentIndex(tab);
    Form->__UpdateStatusBar();
    EXPECT_EQ(Status("MainStatus"), QStringLiteral("Выделено - 3 из 10"));
    EXPECT_EQ(Status("stObjects"), QStringLiteral("0/0")) << "no map is active";

    // Going back to the map's tab, found through its editor, must empty the main status text
    // again.
    Form->MapTab()->setCurrentIndex(Form->MapTab()->FindPage(Form->Maps().last()));
    Form->__UpdateStatusBar();
    EXPECT_EQ(Status("MainStatus"), QString());
}

// The colour box of the fonts toolbar is the colour of the font the switch shows.
TEST_F(StatusItems, IconColourGoesToTheFontTheSwitchShows)
{
    Form->NewTab(false);
    TGObjEditor *map = Form->Maps().last();
    auto owned = std::make_unique<TGIconObject>();
    owned->SetCaption(QStringLiteral("узел"));
    TGIconObject *icon = owned.get();
    map->GObjects()->Add(std::move(owned));
    // Caption and description get different colours so the colour box shows which font the switch
    // selected.
    icon->Font().SetColor(clBlack);
    icon->DescriptionFont().SetColor(clGray);
    map->SelectObject(icon, true);
    // Adding goFocused makes this icon the object the style controls load from.
    icon->SetStates(icon->States() + goFocused);
    TStyleControls *controls = Form->StyleControls();
    auto *colour = Form->findChild<TColorPickerButton *>(QStringLiteral("LineColor"));

    // Cases run in order and share the icon. Tag 1 shows the description font: the box loads gray,
    // red goes to the description, and the caption stays black. Tag 0 then loads black from the
    // caption, and blue goes there while the description keeps the red from the first case.
    struct Case
    {
        int Tag;
        TColor Loaded, Chosen, Caption, Description;
    } cases[] = {
        {1, clGray, clRed, clBlack, clRed},
        {0, clBlack, clBlue, clBlue, clRed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Tag);
        controls->ChooseFontSwitch(c.Tag);
        EXPECT_EQ(colour->Color(), c.Loaded);
        colour->ChooseColor(c.Chosen);
        EXPECT_EQ(icon->Font().Color(), c.Caption);
        EXPECT_EQ(icon->DescriptionFont().Color(), c.Description);
    }
}
