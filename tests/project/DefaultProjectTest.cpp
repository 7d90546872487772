/*
 * Checks the default project that korvanectl writes and the sample project in the build's
 * resources. Each is read with TProjectFile::Open and its contents compared with fixed
 * expectations. The fixture runs the tool into a temporary directory before each test, so every
 * test reads a freshly written file. The checks cover the picture store, the seven icon templates,
 * the commands and menus, the tree pages, column sets, and the server and backup settings. For the
 * sample they cover the kinds of objects on its maps and the addresses of its icons.
 */
#include "ProgramRun.h"
#include "TestSupport.h"

#include "core/TValueList.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "hosts/THostObjectLink.h"
#include "platform/Rtf.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QHostAddress>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::RunProgram;

// What the program carries, written out by korvanectl, read by the project reader.
class DefaultProjectTest : public ::testing::Test
{
protected:
    // Stops the test before any check if the tool exits non-zero, printing its error output, or if
    // the project cannot be opened.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        const QString file = FDir.filePath(QStringLiteral("default.net"));
        // KORVANECTL_PATH is the tool's path given at build time; the output file follows -o.
        const auto run = RunProgram(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("default-project"), QStringLiteral("-o"), file});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const auto opened = TProjectFile::Open(file, FProject);
        ASSERT_TRUE(opened.Ok) << opened.Message.toStdString();
    }
    // Members are built in declaration order, so FPictures exists before FProject takes it, and
    // FDir is destroyed after both.
    QTemporaryDir FDir;
    TGPictureList FPictures;
    TProject FProject{FPictures};
};

TEST_F(DefaultProjectTest, HoldsTheStandardPicturesAndNoMaps)
{
    // Each picture must have its own GUID and hold a decodable 48 by 48 image.
    ASSERT_EQ(FPictures.Count(), 54);
    QSet<QString> guids;
    for (int i = 0; i < FPictures.Count(); ++i) {
        guids.insert(FPictures.IdxToGUID(i));
        const QImage image = QImage::fromData(FPictures.GetItemStream(i));
        EXPECT_FALSE(image.isNull()) << i;
        EXPECT_EQ(image.size(), QSize(48, 48)) << i;
    }
    EXPECT_EQ(guids.size(), 54);
    EXPECT_EQ(FProject.MapCount(), 0);
}

TEST_F(DefaultProjectTest, TemplatesCarryTheirMenusCaptionsAndHints)
{
    // One row per template in list order; Hint says whether that template carries an RTF hint.
    const struct
    {
        const char *Menu;
        const char *Caption;
        const char *Description;
        TTextAreaPosition Text;
        bool Hint;
    } expected[] = {
        {"workstation", "$(ad_nameabr) $(ad_SN)\r\n$(inv_cTitle)", "$(Host) \r\n$(IP)", taBottom, true},
        {"workstation", "$(HostName)", "$(IP)", taBottom, true},
        {"server-windows", "$(Host)", "$(IP)", taBottom, true},
        {"server-linux", "$(HostName)", "$(IP)", taBottom, true},
        {"server-linux", "$(HostName)", "$(IP)", taBottom, false},
        {"server-linux", "$(HostName)", "$(IP)", taBottom, false},
        {"switch", "$(HostName)", "$(IP)", taRight, false},
    };
    // The plain text the RTF hint must reduce to once loaded into a QTextDocument, with lines
    // joined by \n.
    const QString hintLines = QStringLiteral(
        "$(ad_CN)\n$(inv_cOtd) - $(inv_cTitle)\n$(inv_plAdress), кабинет $(inv_plCab)\nт. $(inv_cTelephone)\n"
        "внутренний телефон $(inv_cTelephoneLocal)\nСистема\n$(inv_hProcessor) / $(inv_hRAM) / $(inv_hMainboardModel)\n"
        "$(inv_sOSLicenseType) $(inv_sOS) ($(inv_sOSSP))");
    ASSERT_EQ(FProject.Shablon().Count(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto *icon = dynamic_cast<TGIconObject *>(FProject.Shablon().Items(i));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Menu(), QString::fromLatin1(expected[i].Menu));
        EXPECT_EQ(icon->Caption(), QString::fromLatin1(expected[i].Caption));
        EXPECT_EQ(icon->Description(), QString::fromLatin1(expected[i].Description));
        EXPECT_EQ(icon->TextAreaPosition(), expected[i].Text);
        EXPECT_EQ(icon->DataObject(), nullptr) << "a template is bound to no node";
        // A template's picture must be in the store, so GUIDToIdx gives a non-negative index.
        EXPECT_GE(FPictures.GUIDToIdx(icon->GUID()), 0);
        if (expected[i].Hint) {
            // The hint is stored as RTF text, and its Latin-1 bytes must look like RTF before it
            // is parsed.
            ASSERT_TRUE(Rtf::LooksLikeRtf(icon->Hint().toLatin1()));
            QTextDocument hint;
            Rtf::LoadText(icon->Hint(), hint);
            EXPECT_EQ(hint.toPlainText(), hintLines);
        } else {
            EXPECT_TRUE(icon->Hint().isEmpty());
        }
    }
}

// A menu as text: command titles, "-" for a separator, "Caption(…)" for a submenu.
QString MenuText(const TMenuList &Menu)
{
    // Separators and any other item kind print as "-". Submenus recurse with entries joined by
    // commas, so one string compares a whole menu tree.
    QStringList items;
    for (int i = 0; i < Menu.Count(); ++i) {
        const TMenuList::TMenuItem &item = Menu.Items(i);
        if (item.Kind == TMenuList::ikCommand)
            items << item.Exec->Title();
        else if (item.Kind == TMenuList::ikSubmenu)
            items << item.Submenu->Title() + QLatin1Char('(') + MenuText(*item.Submenu) + QLatin1Char(')');
        else
            items << QStringLiteral("-");
    }
    return items.join(QLatin1Char(','));
}

TEST_F(DefaultProjectTest, CommandsInTheirOrderAndTheThreeMenus)
{
    // Commands are compared by title in stored order, so the order of the list is part of the
    // check.
    const TExecList &commands = FProject.MenuHost().ExecList();
    ASSERT_EQ(commands.Count(), 20);
    const char *titles[] = {"Терминал (консоль)", "Управление компьютером", "ping", "Проводник", "webmin",
                            "Выключить", "Перезагрузить", "Список процессов", "nslookup",
                            "Сойства узла (NodeLedger)", "Позвонить на внутренний", "Позвонить на городской",
                            "Позвонить на сотовый", "web", "putty", "Трассировка", "Информация о системе",
                            "Сетевые адаптеры", "telnet", "Принтеры и факсы"};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(commands.Items(i)->Title(), QString::fromUtf8(titles[i])) << i;
    // Index 5 is the shutdown command: it runs from the command line with redirected output and
    // asks the user first.
    const TFileExec &shutdown = *commands.Items(5);
    EXPECT_TRUE(shutdown.ConsoleRedir());
    EXPECT_TRUE(shutdown.RunFromCMD());
    EXPECT_TRUE(shutdown.ShowUserQuery());
    EXPECT_EQ(shutdown.UserQuery(), QStringLiteral("Вы действительно хотите выключить $(Host)"));
    EXPECT_TRUE(commands.Items(14)->TabRedirect());
    EXPECT_EQ(commands.Items(14)->ShowCmd(), 3);
    EXPECT_EQ(commands.Items(2)->HotKey(), QStringLiteral("F5"));

    const TMenuList &menus = FProject.MenuHost().MenuList();
    ASSERT_EQ(menus.Count(), 3);
    // Each top-level entry is a submenu named like the Menu field of the templates above.
    EXPECT_EQ(MenuText(menus), QStringLiteral(
        "workstation(Терминал (консоль),-,Управление компьютером,Проводник,Принтеры и факсы,-,"
        "Позвонить на внутренний,Позвонить(Позвонить на городской,Позвонить на сотовый),-,ping,Трассировка,"
        "nslookup,Информация(Информация о системе,Сетевые адаптеры,Список процессов,Сойства узла (NodeLedger)),-,"
        "Перезагрузить,Выключить),"
        "server-windows(Терминал (консоль),-,Управление компьютером,Проводник,Принтеры и факсы,-,ping,"
        "Трассировка,nslookup,Информация(Информация о системе,Сетевые адаптеры,Список процессов,"
        "Сойства узла (NodeLedger)),-,Перезагрузить),"
        "server-linux(putty,webmin,telnet,web,-,ping,Трассировка,nslookup)"));
    EXPECT_EQ(FProject.MenuHost().ToolBars().Count(), 0);
}

TEST_F(DefaultProjectTest, PagesColumnSetsBindingAndBackups)
{
    const struct
    {
        const char *Caption;
        QStringList Levels;
    } pages[] = {
        {"Города\\Филлиалы\\Отделы", {"plSity", "plFilial", "cOtd"}},
        {"Структура Active Directory", {"ad_ou", "ad_department"}},
        {"Операционные системы", {"plSity", "sOSLicenseType", "sOS"}},
        {"Принтеры", {"plSity", "pPrinter"}},
        {"Мониторы", {"plSity", "pMonitor"}},
    };
    ASSERT_EQ(FProject.TreeStructs().Count(), 5);
    for (int i = 0; i < 5; ++i) {
        // Each page's levels are compared as the list of their group fields.
        const TTreeStructData &page = FProject.TreeStructs().Items(i);
        EXPECT_EQ(page.Caption(), QString::fromUtf8(pages[i].Caption));
        QStringList levels;
        for (const auto &level : page.Levels())
            levels << level.GroupField;
        EXPECT_EQ(levels, pages[i].Levels);
    }

    const TValueList &sets = FProject.ColSets();
    ASSERT_EQ(sets.Count(), 4);
    EXPECT_EQ(sets.Items(QStringLiteral("Office")), QStringLiteral("plFilial:170,cOtd:170,ad_displayName:170,cTitle:170,sMSOffice:284"));
    EXPECT_EQ(sets.Items(QStringLiteral("Параметры сети")), QStringLiteral("nHost:170,nIP:86,ad_displayName:246,cTitle:200,cOtd:170"));
    EXPECT_TRUE(sets.Items(QStringLiteral("Контактные сведенья")).startsWith(QStringLiteral("plCompany:170,cOtd:170,")));
    // The Active Directory set is checked by shape: 60 columns, each an ad_ field 170 wide,
    // starting with the display name.
    const QStringList directory = sets.Items(QStringLiteral("Active Directory")).split(QLatin1Char(','));
    EXPECT_EQ(directory.size(), 60);
    EXPECT_EQ(directory.value(0), QStringLiteral("ad_displayName:170"));
    for (const QString &column : directory)
        EXPECT_TRUE(column.startsWith(QStringLiteral("ad_")) && column.endsWith(QStringLiteral(":170"))) << column.toStdString();

    // The default project is bound to no server and has backups turned off.
    EXPECT_FALSE(FProject.ServerBinding());
    EXPECT_TRUE(FProject.ServerAdress().contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(FProject.ServerLogin(), QStringLiteral("admin"));
    EXPECT_FALSE(FProject.BackUpOnSave());
    EXPECT_EQ(FProject.BackUpDelOld(), 0u);
    EXPECT_TRUE(FProject.BackUpFolder().isEmpty());
    EXPECT_TRUE(FProject.ProjectComment().isEmpty());
}

TEST(DefaultProjectCli, WrongArgumentsAreAUsageError)
{
    // Without -o, and with the file given bare, the tool must exit with code 2 and print its usage
    // line on standard error.
    for (const QStringList &args : {QStringList{QStringLiteral("default-project")},
                                    QStringList{QStringLiteral("default-project"), QStringLiteral("x.net")}}) {
        const auto run = RunProgram(QStringLiteral(KORVANECTL_PATH), args);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains("usage: korvanectl default-project -o FILE.net"));
    }
}

// The sample of the start page: a few maps with every kind of object, its icons bound
// to loopback addresses only.
TEST(SampleProject, EveryObjectKindOnMapsBoundToLoopback)
{
    TGPictureList pictures;
    TProject project(pictures);
    const auto opened = TProjectFile::Open(QStringLiteral(KORVANE_BINARY_DIR "/resources/sample.net"), project);
    ASSERT_TRUE(opened.Ok) << opened.Message.toStdString();
    EXPECT_EQ(pictures.Count(), 54);
    EXPECT_EQ(project.Shablon().Count(), 7);
    ASSERT_GE(project.MapCount(), 2);
    ASSERT_LE(project.MapCount(), 3);

    QSet<QString> kinds;
    int icons = 0;
    for (int m = 0; m < project.MapCount(); ++m) {
        // Maps are taken as TProjectMapData to reach their thumbnails and objects.
        auto *map = static_cast<TProjectMapData *>(project.Maps(m));
        EXPECT_FALSE(map->Thumbnail().isNull());
        for (int i = 0; i < map->Objects().Count(); ++i) {
            TAbstractGObject *object = map->Objects().Items(i);
            // Kinds are collected for every object by class name; only icons go on to the address
            // check.
            kinds.insert(object->ClassName());
            if (object->ClassName() != QLatin1String("TGIconObject"))
                continue;
            ++icons;
            const auto *link = dynamic_cast<THostObjectLink *>(object->DataObject());
            ASSERT_NE(link, nullptr);
            EXPECT_TRUE(QHostAddress(link->Adress()).isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8))
                << link->Adress().toStdString();
        }
    }
    EXPECT_GE(icons, 10);
    // Each of the eight object kinds must appear on at least one map.
    for (const char *kind : {"TGIconObject", "TGPolyLine", "TGArc", "TGTextObject", "TGShape", "TGTextFrame",
                             "TGRTFFrame", "TGPictureObject"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;
}

} // namespace
