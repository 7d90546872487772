/*
 * Tests for the object properties window, driven through the main form as a user would drive it.
 * Each test places an object on a fresh map, triggers the edPlainText command, and lets the Exec
 * hook hand the opened TIconEditorForm to a fill callback. The callback checks the widgets, edits
 * them and clicks Ok or Cancel. The test then checks the object, its host link, the map's undo
 * position and its changed flag. ShortForm builds stored link strings and ToolTexts lists a page's
 * toolbar, and the last test applies a window built directly, with no editor.
 */
#include "MainFormFixture.h"

#include "app/TIconEditorForm.h"
#include "commands/TFileExecSelector.h"
#include "commands/TObjectLinkPage.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "platform/Rtf.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "project/TProject.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace {

// "Свойства объекта" on the focused object of a map in edit mode; the test fills the
// window and presses a button, as a user would.
class ObjectProperties : public MainFormTest
{
protected:
    // Opens a new tab after the form has settled; the last editor in Maps() is that tab, and every
    // object a test places goes there.
    void SetUp() override
    {
        Form = MakeForm();
        Form->show();
        Settle();
        Form->NewTab(false);
        Map = Form->Maps().last();
    }

    // Keeps a raw pointer before the move, since the unique_ptr is empty once the map's object
    // list owns the object. Selects the object so the command has something to open on, and calls
    // UpdateActions before Open checks that the command is enabled.
    template <class T>
    T *Place(std::unique_ptr<T> object)
    {
        T *placed = object.get();
        object->SetPosition(QPoint(40, 40));
        Map->GObjects()->Add(std::move(object));
        Map->SelectObject(placed, true);
        Form->UpdateActions();
        return placed;
    }

    // Opens the window through the command; returns whether it opened.
    bool Open(const std::function<void(TIconEditorForm &)> &fill)
    {
        bool opened = false;
        // Replaces the modal run of every dialog. The first TIconEditorForm sets opened and goes
        // to fill, and the hook returns the dialog's own result, which the Ok or Cancel click
        // inside fill has set. Any other dialog goes to Nested if a test set it; otherwise it
        // fails the expectation and counts as rejected.
        Form->Hooks().Exec = [&](QDialog &dialog) {
            auto *form = dynamic_cast<TIconEditorForm *>(&dialog);
            // Dialogs the window opens in turn.
            if (!form && Nested)
                return Nested(dialog);
            EXPECT_NE(form, nullptr) << "the object properties window";
            if (!form)
                return int(QDialog::Rejected);
            opened = true;
            fill(*form);
            return dialog.result();
        };
        // Open returns opened right after trigger, so the window must have run through the hook
        // inside trigger for the result to be true.
        QAction *command = Form->EditAction(QStringLiteral("edPlainText"));
        EXPECT_TRUE(command->isEnabled());
        command->trigger();
        return opened;
    }

    std::unique_ptr<TKorvaneMainForm> Form;
    TGObjEditor *Map = nullptr;
    // Answers dialogs that the properties window opens from inside itself, such as the command
    // chooser. While empty, any such dialog fails the test.
    std::function<int(QDialog &)> Nested;
};

// Returns null both when the object has no data object and when that object is not a host link;
// the tests read null as "not bound".
THostObjectLink *LinkOf(TAbstractGObject *object)
{
    return dynamic_cast<THostObjectLink *>(object->DataObject());
}

} // namespace

TEST_F(ObjectProperties, HostBindingIsAppliedAsOneUndoStep)
{
    struct Case
    {
        const char *name;
        const char *boundTo; // empty: the icon starts unbound
        bool check;
        const char *adress;
        bool ok;
        const char *expectLink; // nullptr: no link afterwards
        int undoSteps;
        const char *asked;
    };
    const Case cases[] = {
        {"bind", "", true, "127.0.0.5", true, "127.0.0.5", 1, nullptr},
        {"rebind", "127.0.0.6", true, " 127.0.0.7 ", true, "127.0.0.7", 1, nullptr},
        {"unbind", "127.0.0.8", false, "127.0.0.8", true, nullptr, 1, nullptr},
        {"empty adress", "", true, "", true, nullptr, 0, "Ошибка|Поле \"Адрес узла\" должно быть заполнено"},
        {"cancel", "", true, "127.0.0.9", false, nullptr, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto made = std::make_unique<TGIconObject>();
        made->SetCaption(QStringLiteral("узел"));
        TGIconObject *icon = Place(std::move(made));
        // An empty boundTo is the first byte being zero; only a bound start goes through LinkData,
        // so the window opens with the check on and the address filled.
        if (*c.boundTo) {
            auto link = std::make_unique<THostObjectLink>(icon);
            link->SetAdress(QString::fromUtf8(c.boundTo));
            Map->LinkData(icon, std::move(link));
        }
        // Baselines are taken per case because every case adds another icon to the same map, so
        // absolute counts and positions would drift between cases.
        const int hostsBefore = Map->HostList()->Count();
        const int undoBefore = Map->UndoPos();
        const bool changedBefore = Map->IsChanged();
        Asked.clear();
        ASSERT_TRUE(Open([&](TIconEditorForm &form) {
            // The icon page is current on opening, and the address field is enabled only while the
            // host check is on, both before and after the test changes the check.
            EXPECT_EQ(form.Pages()->currentWidget(), form.IconPage());
            EXPECT_EQ(form.HostCheck()->isChecked(), *c.boundTo != 0);
            EXPECT_EQ(form.AdressEdit()->isEnabled(), *c.boundTo != 0);
            EXPECT_EQ(form.AdressEdit()->text(), QString::fromUtf8(c.boundTo));
            form.HostCheck()->setChecked(c.check);
            EXPECT_EQ(form.AdressEdit()->isEnabled(), c.check);
            form.AdressEdit()->setText(QString::fromUtf8(c.adress));
            (c.ok ? form.OkButton() : form.CancelButton())->click();
        }));
        EXPECT_EQ(Asked.join(u'\n'), c.asked ? QString::fromUtf8(c.asked) : QString());
        // The empty-address and cancel cases add no undo step, and the changed flag must then be
        // exactly as before rather than merely set.
        EXPECT_EQ(Map->UndoPos() - undoBefore, c.undoSteps);
        if (c.undoSteps)
            EXPECT_TRUE(Map->IsChanged());
        else
            EXPECT_EQ(Map->IsChanged(), changedBefore);
        THostObjectLink *link = LinkOf(icon);
        // There are three outcomes. A bind or rebind leaves a link with the trimmed address. An
        // icon that started unbound leaves no link and the same host count. An unbind removes the
        // link and one host from the map's list.
        if (c.expectLink) {
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->Adress(), QString::fromUtf8(c.expectLink));
            // IndexOf at 0 or above means the link is already registered in the map's host list,
            // and IP() already equals the typed address.
            EXPECT_GE(Map->HostList()->IndexOf(link), 0) << "the engine probes it at once";
            EXPECT_EQ(link->IP(), QString::fromUtf8(c.expectLink));
        } else if (!*c.boundTo) {
            EXPECT_EQ(link, nullptr);
            EXPECT_EQ(Map->HostList()->Count(), hostsBefore);
        } else {
            EXPECT_EQ(link, nullptr);
            EXPECT_EQ(Map->HostList()->Count(), hostsBefore - 1);
        }
        // Host edits must not touch the caption set before the window opened.
        EXPECT_EQ(icon->Caption(), QStringLiteral("узел"));
    }
}

// Caption, menu and host binding all change in one Ok, and a single Undo must take all three back.
// Afterwards the test reads the object through the list rather than through icon, and expects an
// empty caption and no host link.
TEST_F(ObjectProperties, UndoTakesTheWholeEditBack)
{
    TGIconObject *icon = Place(std::make_unique<TGIconObject>());
    ASSERT_TRUE(Open([](TIconEditorForm &form) {
        form.CaptionEdit()->setPlainText(QStringLiteral("Сервер"));
        form.MenuCombo()->setCurrentText(QStringLiteral("Серверы"));
        form.HostCheck()->setChecked(true);
        form.AdressEdit()->setText(QStringLiteral("127.0.0.5"));
        form.OkButton()->click();
    }));
    EXPECT_EQ(icon->Caption(), QStringLiteral("Сервер"));
    EXPECT_EQ(icon->Menu(), QStringLiteral("Серверы"));
    Map->Undo();
    ASSERT_EQ(Map->GObjects()->Count(), 1);
    auto *restored = dynamic_cast<TGIconObject *>(Map->GObjects()->Items(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Caption(), QString());
    EXPECT_EQ(LinkOf(restored), nullptr);
}

// Trailing blanks, tabs and line breaks are dropped, while leading blanks and inner breaks stay. "
// две\nстроки\t \r\n" keeps "  две\nстроки", and " \n " leaves an empty caption. A text object has
// no icon page, only a text edit prefilled with the caption.
TEST_F(ObjectProperties, TextCaptionLosesTrailingBlanksAndLineBreaks)
{
    struct Case
    {
        const char *typed;
        const char *kept;
    };
    const Case cases[] = {
        {"Стойка 1  \n\n", "Стойка 1"},
        {"  две\nстроки\t \r\n", "  две\nстроки"},
        {" \n ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto made = std::make_unique<TGTextObject>();
        made->SetCaption(QStringLiteral("было"));
        TGTextObject *text = Place(std::move(made));
        ASSERT_TRUE(Open([&](TIconEditorForm &form) {
            EXPECT_EQ(form.IconPage(), nullptr);
            ASSERT_NE(form.TextEdit(), nullptr);
            EXPECT_EQ(form.TextEdit()->toPlainText(), QStringLiteral("было"));
            form.TextEdit()->setPlainText(QString::fromUtf8(c.typed));
            form.OkButton()->click();
        }));
        EXPECT_EQ(text->Caption(), QString::fromUtf8(c.kept));
    }
}

// The link is set straight on the object and shows as checked with its command. The plain-text
// hint loads into the hint edit as is.
TEST_F(ObjectProperties, LinkAndHintRoundTrip)
{
    TGTextObject *text = Place(std::make_unique<TGTextObject>());
    text->SetLink(QStringLiteral("ping $(IP)"));
    text->SetHint(QStringLiteral("простая подсказка"));
    // Untouched fields keep the link as stored; the plain hint comes back as RTF.
    ASSERT_TRUE(Open([](TIconEditorForm &form) {
        EXPECT_TRUE(form.LinkCheck()->isChecked());
        EXPECT_TRUE(form.CommandEdit()->isEnabled());
        EXPECT_EQ(form.CommandEdit()->text(), QStringLiteral("ping $(IP)"));
        EXPECT_EQ(form.HintEdit()->toPlainText(), QStringLiteral("простая подсказка"));
        form.HintEdit()->setPlainText(QStringLiteral("Жирная подсказка"));
        form.OkButton()->click();
    }));
    EXPECT_EQ(text->Link(), QStringLiteral("ping $(IP)"));
    // The stored hint is compared as bytes, so it is converted with toLatin1 before LooksLikeRtf;
    // its text is then read back through a QTextDocument.
    ASSERT_TRUE(Rtf::LooksLikeRtf(text->Hint().toLatin1()));
    QTextDocument hint;
    Rtf::LoadText(text->Hint(), hint);
    EXPECT_EQ(hint.toPlainText(), QStringLiteral("Жирная подсказка"));

    // Reopened, the RTF hint reads back; unchecking the link clears it.
    ASSERT_TRUE(Open([](TIconEditorForm &form) {
        EXPECT_EQ(form.HintEdit()->toPlainText(), QStringLiteral("Жирная подсказка"));
        // Unchecking the link disables the command field, and Ok then stores an empty link. A
        // cleared hint edit is stored as an empty string, not as an empty RTF document.
        form.LinkCheck()->setChecked(false);
        EXPECT_FALSE(form.CommandEdit()->isEnabled());
        form.HintEdit()->clear();
        form.OkButton()->click();
    }));
    EXPECT_EQ(text->Link(), QString());
    EXPECT_EQ(text->Hint(), QString());
    // A third opening checks that the cleared link reads back unchecked with an empty command, and
    // cancels without changing anything.
    ASSERT_TRUE(Open([](TIconEditorForm &form) {
        EXPECT_FALSE(form.LinkCheck()->isChecked());
        EXPECT_EQ(form.CommandEdit()->text(), QString());
        form.CancelButton()->click();
    }));
}

// An RTF frame opens on the RTF page and has no plain text page. After Ok the frame holds the
// edited text, and its rendered image differs from the one taken before opening.
TEST_F(ObjectProperties, RtfFrameTakesTheEditedTextAndRedraws)
{
    auto made = std::make_unique<TGRTFFrame>();
    made->SetClientWidth(200);
    made->SetClientHeight(100);
    made->RTF()->setPlainText(QStringLiteral("старый текст"));
    TGRTFFrame *frame = Place(std::move(made));
    // The image is copied before the window opens so the comparison below can tell that the frame
    // was redrawn.
    const QImage before = frame->RenderedText();
    ASSERT_TRUE(Open([](TIconEditorForm &form) {
        EXPECT_EQ(form.Pages()->currentWidget(), form.RtfPage());
        EXPECT_EQ(form.TextPage(), nullptr);
        EXPECT_EQ(form.RtfEdit()->toPlainText(), QStringLiteral("старый текст"));
        form.RtfEdit()->setHtml(QStringLiteral("<b>Новый</b> текст"));
        form.OkButton()->click();
    }));
    EXPECT_EQ(frame->RTF()->toPlainText(), QStringLiteral("Новый текст"));
    EXPECT_NE(frame->RenderedText(), before);
}

namespace {

// Fills a default TFileExec and returns its short format string, the form in which links are
// stored; tests read such strings back with TFileExec(nullptr, link).
QString ShortForm(const std::function<void(TFileExec &)> &fill)
{
    TFileExec exec;
    fill(exec);
    return exec.ShortFormatStr();
}

// Lists the texts of the non-separator actions of the toolbar named TextTools under page. A null
// page, or a page without that toolbar, gives an empty list, so a later contains check fails
// instead of crashing.
QStringList ToolTexts(QWidget *page)
{
    QStringList texts;
    if (auto *bar = page ? page->findChild<QToolBar *>(QStringLiteral("TextTools")) : nullptr)
        for (QAction *action : bar->actions())
            if (!action->isSeparator())
                texts << action->text();
    return texts;
}

} // namespace

// show is the stored ShowCmd and shownButton is the radio button expected to be checked. 2 maps to
// button 1, 3 to 2 and 1 to 0, and the unknown 7 falls back to button 0. After Ok the stored value
// is button + 1, so 7 comes back as 1. A tab redirect enables the class field and disables the
// redirect check.
TEST_F(ObjectProperties, LinkFieldsComeFromTheShortFormAndGoBack)
{
    struct Case
    {
        const char *name;
        quint8 show;
        int shownButton;
        bool tab;
    };
    const Case cases[] = {
        {"minimised", 2, 1, false}, {"maximised in a tab", 3, 2, true}, {"normal", 1, 0, false}, {"odd state", 7, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGTextObject *text = Place(std::make_unique<TGTextObject>());
        text->SetLink(ShortForm([&](TFileExec &e) {
            e.SetCommand(QStringLiteral("xterm"));
            e.SetParam(QStringLiteral("-e ping $(IP)"));
            e.SetShowCmd(c.show);
            e.SetTabRedirect(c.tab);
            e.SetCapWNDClass(QStringLiteral("XTerm"));
            e.SetShowUserQuery(true);
            e.SetUserQuery(QStringLiteral("Пинговать $(IP)?"));
        }));
        ASSERT_TRUE(Open([&](TIconEditorForm &form) {
            TObjectLinkPage *page = form.LinkPage();
            EXPECT_TRUE(page->LinkCheck()->isChecked());
            EXPECT_EQ(page->CommandEdit()->text(), QStringLiteral("xterm"));
            EXPECT_EQ(page->ParamEdit()->text(), QStringLiteral("-e ping $(IP)"));
            EXPECT_TRUE(page->ShowButton(c.shownButton)->isChecked());
            EXPECT_EQ(page->TabCheck()->isChecked(), c.tab);
            EXPECT_EQ(page->ClassEdit()->text(), QStringLiteral("XTerm"));
            EXPECT_EQ(page->ClassEdit()->isEnabled(), c.tab);
            EXPECT_EQ(page->RedirCheck()->isEnabled(), !c.tab);
            EXPECT_TRUE(page->QuestionEdit()->isEnabled());
            EXPECT_EQ(page->QuestionEdit()->text(), QStringLiteral("Пинговать $(IP)?"));
            page->ParamEdit()->setText(QStringLiteral("-e ping -c 1 $(IP)"));
            // Unchecking AskCheck disables the question field at once, and the stored link then
            // has ShowUserQuery false.
            page->AskCheck()->setChecked(false);
            EXPECT_FALSE(page->QuestionEdit()->isEnabled());
            form.OkButton()->click();
        }));
        const TFileExec stored(nullptr, text->Link());
        EXPECT_EQ(stored.Command(), QStringLiteral("xterm"));
        EXPECT_EQ(stored.Param(), QStringLiteral("-e ping -c 1 $(IP)"));
        EXPECT_EQ(stored.ShowCmd(), quint8(c.shownButton + 1));
        EXPECT_EQ(stored.TabRedirect(), c.tab);
        EXPECT_EQ(stored.CapWNDClass(), QStringLiteral("XTerm"));
        EXPECT_FALSE(stored.ShowUserQuery());
    }
}

// The link page reacts to the command text as it is typed. ":mOpen" is a built-in that takes a
// file name and relabels the parameter field. ":MCREATE", written in capitals, is still recognised
// and takes no parameters. ":noSuchAction" counts as an external command, like "xterm". Only
// built-ins disable the window options.
TEST_F(ObjectProperties, BuiltInActionCommandsDisableTheWindowOptions)
{
    struct Case
    {
        const char *command;
        bool paramEnabled;
        const char *paramLabel;
        bool windowOptions;
    };
    const Case cases[] = {
        {":mOpen", true, "Имя файла существующего проекта", false},
        {":MCREATE", false, "Параметры", false},
        {":noSuchAction", true, "Параметры", true},
        {"xterm", true, "Параметры", true},
    };
    TGTextObject *text = Place(std::make_unique<TGTextObject>());
    ASSERT_TRUE(Open([&](TIconEditorForm &form) {
        TObjectLinkPage *page = form.LinkPage();
        // A new text object has no link, so the command field starts disabled until LinkCheck is
        // set.
        EXPECT_FALSE(page->CommandEdit()->isEnabled()) << "no link yet";
        page->LinkCheck()->setChecked(true);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.command);
            page->CommandEdit()->setText(QString::fromUtf8(c.command));
            EXPECT_EQ(page->ParamEdit()->isEnabled(), c.paramEnabled);
            EXPECT_EQ(page->ParamLabel()->text(), QString::fromUtf8(c.paramLabel));
            EXPECT_EQ(page->TabCheck()->isEnabled(), c.windowOptions);
            EXPECT_EQ(page->RedirCheck()->isEnabled(), c.windowOptions);
            EXPECT_EQ(page->CmdCheck()->isEnabled(), c.windowOptions);
            EXPECT_EQ(page->ShowButton(2)->isEnabled(), c.windowOptions);
        }
        // ClearButton empties the command and resets the show state to button 0; Ok with an empty
        // command stores an empty link.
        page->ClearButton()->click();
        EXPECT_EQ(page->CommandEdit()->text(), QString());
        EXPECT_TRUE(page->ShowButton(0)->isChecked());
        form.OkButton()->click();
    }));
    EXPECT_EQ(text->Link(), QString()) << "an empty command gives an empty link";
}

// A user command is added to the project's command list, and the chooser must copy its command,
// parameters, tab redirect and class into the link.
TEST_F(ObjectProperties, ALinkBuiltFromTheChooser)
{
    TExecList &commands = Form->Project().MenuHost().ExecList();
    TFileExec *chosen = commands.Add();
    chosen->SetTitle(QStringLiteral("Терминал"));
    chosen->SetCommand(QStringLiteral("xterm"));
    chosen->SetParam(QStringLiteral("-T $(IP)"));
    chosen->SetTabRedirect(true);
    chosen->SetCapWNDClass(QStringLiteral("XTerm"));
    TGIconObject *icon = Place(std::make_unique<TGIconObject>());
    int choosers = 0;
    ASSERT_TRUE(Open([&](TIconEditorForm &form) {
        // Nested is set inside fill because the selector opens from inside the properties window.
        // It switches to page 1 and picks the last row of the user list, which is the command
        // added above.
        Nested = [&](QDialog &dialog) {
            auto *selector = dynamic_cast<TFileExecSelector *>(&dialog);
            EXPECT_NE(selector, nullptr);
            if (!selector)
                return int(QDialog::Rejected);
            ++choosers;
            selector->Pages()->setCurrentIndex(1);
            selector->User()->setCurrentRow(commands.Count() - 1);
            return int(QDialog::Accepted);
        };
        form.LinkCheck()->setChecked(true);
        form.LinkPage()->ChooseButton()->click();
        EXPECT_EQ(form.CommandEdit()->text(), QStringLiteral("xterm"));
        EXPECT_TRUE(form.LinkPage()->TabCheck()->isChecked());
        form.OkButton()->click();
    }));
    // Exactly one chooser must have run, for the one click on ChooseButton.
    EXPECT_EQ(choosers, 1);
    const TFileExec stored(nullptr, icon->Link());
    EXPECT_EQ(stored.Command(), QStringLiteral("xterm"));
    EXPECT_EQ(stored.Param(), QStringLiteral("-T $(IP)"));
    EXPECT_TRUE(stored.TabRedirect());
    EXPECT_EQ(stored.CapWNDClass(), QStringLiteral("XTerm"));
}

// Two submenus added to the project appear as the last two entries of the menu combo. An icon
// window has three tabs. The hint page's toolbar carries file, clipboard, alignment and font
// tools, and the caption and hint edits use custom context menus. A text object's page has file
// and clipboard tools but no font tool.
TEST_F(ObjectProperties, PagesOfEachKindCarryTheirToolsAndMenus)
{
    Form->Project().MenuHost().MenuList().AddSubmenu(QStringLiteral("Серверы"));
    Form->Project().MenuHost().MenuList().AddSubmenu(QStringLiteral("Рабочие станции"));
    Place(std::make_unique<TGIconObject>());
    ASSERT_TRUE(Open([](TIconEditorForm &form) {
        QStringList menus;
        for (int i = 0; i < form.MenuCombo()->count(); ++i)
            menus << form.MenuCombo()->itemText(i);
        // The project's own menus first, then the two added here.
        EXPECT_EQ(menus.mid(menus.size() - 2), QStringList({QStringLiteral("Серверы"), QStringLiteral("Рабочие станции")}));
        QStringList tabs;
        for (int i = 0; i < form.Pages()->count(); ++i)
            tabs << form.Pages()->tabText(i);
        EXPECT_EQ(tabs, QStringList({QStringLiteral("Свойства иконки"), QStringLiteral("Ссылка"),
                                     QStringLiteral("Всплывающая подсказка")}));
        const QStringList hintTools = ToolTexts(form.Pages()->widget(2));
        for (const char *tool : {"Открыть", "Сохранить", "Вырезать", "Отменить", "По центру", "Ж", "Шрифт"})
            EXPECT_TRUE(hintTools.contains(QString::fromUtf8(tool))) << tool;
        EXPECT_EQ(form.CaptionEdit()->contextMenuPolicy(), Qt::CustomContextMenu) << "the placeholder menu";
        EXPECT_EQ(form.HintEdit()->contextMenuPolicy(), Qt::CustomContextMenu);
        form.CancelButton()->click();
    }));
    Place(std::make_unique<TGTextObject>());
    ASSERT_TRUE(Open([](TIconEditorForm &form) {
        const QStringList tools = ToolTexts(form.TextPage());
        EXPECT_TRUE(tools.contains(QStringLiteral("Открыть")));
        EXPECT_TRUE(tools.contains(QStringLiteral("Вставить")));
        EXPECT_FALSE(tools.contains(QStringLiteral("Шрифт"))) << "plain text has no formatting";
        form.CancelButton()->click();
    }));
}

// Without an editor the window applies through the object itself.
TEST_F(ObjectProperties, AppliesWithoutAnEditor)
{
    // The window is built on a stack object with a copy of the form's hooks and never runs as a
    // dialog; Apply(nullptr) writes the host link and the link command straight into the icon.
    TGIconObject icon;
    TShellHooks hooks = Form->Hooks();
    TIconEditorForm form(icon, hooks);
    form.HostCheck()->setChecked(true);
    form.AdressEdit()->setText(QStringLiteral("127.0.0.12"));
    form.LinkCheck()->setChecked(true);
    form.CommandEdit()->setText(QStringLiteral("xterm"));
    form.Apply(nullptr);
    THostObjectLink *link = LinkOf(&icon);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Adress(), QStringLiteral("127.0.0.12"));
    EXPECT_EQ(TFileExec(nullptr, icon.Link()).Command(), QStringLiteral("xterm"));

    // A second window on the same icon opens from its bound state; unchecking the host check and
    // applying removes the data object entirely.
    TIconEditorForm unbind(icon, hooks);
    unbind.HostCheck()->setChecked(false);
    unbind.Apply(nullptr);
    EXPECT_EQ(icon.DataObject(), nullptr);

    // The same path for an RTF frame: the edited text goes into the frame's RTF document.
    TGRTFFrame frame;
    TIconEditorForm rtf(frame, hooks);
    rtf.RtfEdit()->setPlainText(QStringLiteral("новый"));
    rtf.Apply(nullptr);
    EXPECT_EQ(frame.RTF()->toPlainText(), QStringLiteral("новый"));
}
