/*
 * Turns parsed description sections into a TProject: project properties and PNG pictures, icon
 * templates, grouping pages, column sets, numbered commands, menus, and maps whose lines become
 * graphic objects. Build dispatches each section in file order, while templates and hints are
 * looked up by name across all sections, so their position does not matter. Commands must come
 * before the menus that list them. Every problem goes through Fail, which throws
 * std::runtime_error naming the section header and line, so a build stops at the first bad
 * section.
 */
#include "ProjectBuilder.h"

#include "gobjects/TGArc.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostObjectLink.h"
#include "core/TValueList.h"
#include "platform/Rtf.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "project/TProject.h"
#include "project/TProjectMapData.h"

#include <QFile>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

#include <stdexcept>

namespace {

// The line end drawn as an arrow.
constexpr int kArrowCap = 20;

// A fixed namespace for name-based (version 5) UUIDs, so a picture or map name gives the same
// identifier on every build.
const QUuid kPictureNamespace(QStringLiteral("{4b0f3c1e-6a52-4d7e-9a0c-5e1f2b7d8c63}"));

TColor ColorOf(const QString &Text)
{
    // "#RRGGBB" as people write it; the objects keep 0x00BBGGRR.
    const QColor c(Text);
    // For "#102030" the result is 0x302010; text QColor cannot parse gives 0, black.
    return c.isValid() ? TColor(c.red() | (c.green() << 8) | (c.blue() << 16)) : TColor(0);
}

QPoint PointOf(const QString &Text)
{
    // "12,34" gives (12, 34); a missing or non-numeric part becomes 0.
    const QStringList xy = Text.split(QLatin1Char(','));
    return QPoint(xy.value(0).toInt(), xy.value(1).toInt());
}

} // namespace

ProjectBuilder::ProjectBuilder(QList<TDescriptionSection> Sections, QString PicturesDir,
                               QHash<QString, QString> Substitutions)
    : FSections(std::move(Sections)), FPicturesDir(std::move(PicturesDir)), FSubstitutions(std::move(Substitutions))
{
}

QString ProjectBuilder::PictureGUID(const QString &Name)
{
    // The identifier is formatted with braces and in upper case.
    return QUuid::createUuidV5(kPictureNamespace, Name).toString(QUuid::WithBraces).toUpper();
}

void ProjectBuilder::Fail(const TDescriptionSection &Section, const QString &What)
{
    throw std::runtime_error(
        QStringLiteral("[%1 %2] (line %3): %4").arg(Section.Kind, Section.Argument).arg(Section.LineNumber).arg(What).toStdString());
}

QString ProjectBuilder::Substitute(QString Value) const
{
    for (auto it = FSubstitutions.begin(); it != FSubstitutions.end(); ++it)
        Value.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value());
    return Value;
}

const TDescriptionSection *ProjectBuilder::Find(const QString &Kind, const QString &Argument) const
{
    // Returns the first match. The pointer points into FSections and stays valid while that list
    // is unchanged.
    for (const TDescriptionSection &section : FSections)
        if (section.Kind == Kind && section.Argument == Argument)
            return &section;
    return nullptr;
}

void ProjectBuilder::Build(TProject &Project)
{
    // Sections apply in order, so a command section must precede any menu that lists it.
    for (const TDescriptionSection &section : FSections) {
        if (section.Kind == QLatin1String("project"))
            ApplyProject(Project, section);
        else if (section.Kind == QLatin1String("template"))
            AddTemplate(Project, section);
        else if (section.Kind == QLatin1String("page"))
            AddPage(Project, section);
        else if (section.Kind == QLatin1String("columns"))
            AddColumns(Project, section);
        else if (section.Kind == QLatin1String("map"))
            AddMap(Project, section);
        else if (section.Kind == QLatin1String("command"))
            AddCommand(Project, section);
        else if (section.Kind == QLatin1String("menu"))
            AddMenu(Project, section);
        // Hints are used by the templates that name them.
        else if (section.Kind != QLatin1String("hint"))
            Fail(section, QStringLiteral("unknown section"));
    }
}

void ProjectBuilder::ApplyProject(TProject &Project, const TDescriptionSection &Section)
{
    // Each "pictures" entry is a comma list of names: "router, switch" loads router.png and
    // switch.png from the pictures folder, each under the GUID of its name. An unreadable file
    // stops the build.
    for (const QString &entry : Section.Values(QStringLiteral("pictures")))
        for (const QString &raw : entry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = raw.trimmed();
            QFile file(FPicturesDir + QLatin1Char('/') + name + QStringLiteral(".png"));
            if (!file.open(QIODevice::ReadOnly))
                Fail(Section, QStringLiteral("no picture %1").arg(file.fileName()));
            Project.Pictures().AddOriginalStream(file.readAll(), PictureGUID(name));
        }
    // A later description changes only what it names.
    const auto has = [&](const char *key) { return !Section.Values(QString::fromLatin1(key)).isEmpty(); };
    const auto value = [&](const char *key) { return Section.Value(QString::fromLatin1(key)); };
    // A flag is true only for exactly "1", and a non-numeric backup-days becomes 0. Only the
    // server address takes substitutions.
    if (has("binding"))
        Project.SetServerBinding(value("binding") == QLatin1String("1"));
    if (has("server"))
        Project.SetServerAdress(Substitute(value("server")));
    if (has("login"))
        Project.SetServerLogin(value("login"));
    if (has("backup"))
        Project.SetBackUpOnSave(value("backup") == QLatin1String("1"));
    if (has("backup-days"))
        Project.SetBackUpDelOld(value("backup-days").toUInt());
    if (has("backup-folder"))
        Project.SetBackUpFolder(value("backup-folder"));
    if (has("comment"))
        Project.SetProjectComment(value("comment"));
}

int ProjectBuilder::PictureIndex(const QString &Name, const TDescriptionSection &Section) const
{
    // The GUID is computed from the name and looked up in the global picture list; a negative
    // index means no picture has that GUID.
    const int index = TGPictureList::Global().GUIDToIdx(PictureGUID(Name));
    if (index < 0)
        Fail(Section, QStringLiteral("picture %1 is not in the project").arg(Name));
    return index;
}

QString ProjectBuilder::HintRtf(const QString &Name) const
{
    // Returns an empty string when no hint section has this name, which MakeIcon treats as an
    // error.
    const TDescriptionSection *hint = Find(QStringLiteral("hint"), Name);
    if (!hint)
        return QString();
    QTextDocument document;
    QTextCursor cursor(&document);
    // Each bare line becomes a paragraph, and a leading "*" is dropped and makes that line bold.
    // The first line uses the document's initial block, so no empty paragraph precedes it.
    for (int i = 0; i < hint->Lines.size(); ++i) {
        QString line = hint->Lines[i];
        QTextCharFormat format;
        if (line.startsWith(QLatin1Char('*'))) {
            line.remove(0, 1);
            format.setFontWeight(QFont::Bold);
        }
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(line, format);
    }
    // The bytes from Rtf::Write are widened as Latin-1 into the string the icon stores.
    return QString::fromLatin1(Rtf::Write(document));
}

std::unique_ptr<TGIconObject> ProjectBuilder::MakeIcon(const TDescriptionSection &Template)
{
    auto icon = std::make_unique<TGIconObject>();
    // An unknown picture name stops the build through PictureIndex.
    icon->SetImageIndex(PictureIndex(Template.Value(QStringLiteral("picture")), Template));
    icon->SetMenu(Template.Value(QStringLiteral("menu")));
    icon->SetCaption(Template.Value(QStringLiteral("caption")));
    icon->SetDescription(Template.Value(QStringLiteral("description")));
    // A missing or unrecognised text position falls back to bottom.
    const QString text = Template.Value(QStringLiteral("text"), QStringLiteral("bottom"));
    icon->SetTextAreaPosition(text == QLatin1String("right") ? taRight
                              : text == QLatin1String("left") ? taLeft
                              : text == QLatin1String("top")  ? taTop
                                                              : taBottom);
    const QString hint = Template.Value(QStringLiteral("hint"));
    if (!hint.isEmpty()) {
        const QString rtf = HintRtf(hint);
        // A hint name with no matching section is an error rather than an icon without a hint.
        if (rtf.isEmpty())
            Fail(Template, QStringLiteral("no hint %1").arg(hint));
        icon->SetHint(rtf);
    }
    return icon;
}

void ProjectBuilder::AddTemplate(TProject &Project, const TDescriptionSection &Section)
{
    Project.Shablon().Add(MakeIcon(Section));
}

// "[command N]": N must be the next position, since menus refer to commands by it.
void ProjectBuilder::AddCommand(TProject &Project, const TDescriptionSection &Section)
{
    TExecList &list = Project.MenuHost().ExecList();
    // "[command 2]" is accepted only when two commands exist already. A non-numeric argument reads
    // as 0, so it passes only for the first command.
    if (Section.Argument.toInt() != list.Count())
        Fail(Section, QStringLiteral("commands must be numbered 0, 1, 2… in order"));
    // Text values go through the substitutions, while flags compare the raw value with "1".
    const auto value = [&](const char *key) { return Substitute(Section.Value(QString::fromLatin1(key))); };
    const auto flag = [&](const char *key) { return Section.Value(QString::fromLatin1(key)) == QLatin1String("1"); };
    TFileExec &exec = *list.Add();
    exec.SetTitle(value("title"));
    exec.SetDescription(value("description"));
    exec.SetCommand(value("command"));
    exec.SetParam(value("params"));
    exec.SetHotKey(value("hotkey"));
    exec.SetIconFile(value("icon"));
    // The quint8 cast keeps only the low byte of the show value.
    exec.SetShowCmd(quint8(value("show").toUInt()));
    exec.SetConsoleRedir(flag("console"));
    exec.SetRunFromCMD(flag("shell"));
    const QString tab = value("tab");
    // A non-empty tab name turns on tab redirection, and a non-empty ask text turns on the user
    // query; empty values leave both off.
    if (!tab.isEmpty()) {
        exec.SetTabRedirect(true);
        exec.SetCapWNDClass(tab);
    }
    const QString ask = value("ask");
    if (!ask.isEmpty()) {
        exec.SetShowUserQuery(true);
        exec.SetUserQuery(ask);
    }
}

// "[menu NAME]": one line an entry — command numbers, "-" for a separator, or
// "Caption: n n n" for a submenu of those commands.
void ProjectBuilder::AddMenu(TProject &Project, const TDescriptionSection &Section)
{
    // The menu becomes a submenu of the host's top menu, captioned with the section argument.
    TMenuList &menu = *Project.MenuHost().MenuList().AddSubmenu(Section.Argument);
    for (const QString &line : Section.Lines) {
        const QString entry = line.trimmed();
        const int colon = entry.indexOf(QLatin1Char(':'));
        // "-" is tested first. "Tools: 0 2" gives a submenu Tools with commands 0 and 2. A colon
        // at position 0 does not make a submenu, so ": 1" is read as numbers and fails on ":".
        if (entry == QLatin1String("-"))
            menu.AddSeparator();
        else if (colon > 0)
            AddMenuItems(*menu.AddSubmenu(entry.left(colon).trimmed()), entry.mid(colon + 1), Project, Section);
        else
            AddMenuItems(menu, entry, Project, Section);
    }
}

void ProjectBuilder::AddMenuItems(TMenuList &Menu, const QString &Numbers, TProject &Project,
                                  const TDescriptionSection &Section)
{
    TExecList &list = Project.MenuHost().ExecList();
    // Numbers are split on spaces with empty parts dropped, so "0  2" adds commands 0 and 2. Each
    // must name an existing command.
    for (const QString &number : Numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = number.toInt(&ok);
        if (!ok || index < 0 || index >= list.Count())
            Fail(Section, QStringLiteral("no command %1").arg(number));
        Menu.AddCommand(list.Items(index));
    }
}

void ProjectBuilder::AddPage(TProject &Project, const TDescriptionSection &Section)
{
    TTreeStructData page;
    page.SetCaption(Section.Argument);
    page.SetHint(Section.Value(QStringLiteral("hint")));
    // Without an image the page gets -1. Visible defaults to "1", and any other value hides the
    // page.
    page.SetImageIndex(Section.Value(QStringLiteral("image"), QStringLiteral("-1")).toInt());
    page.SetVisible(Section.Value(QStringLiteral("visible"), QStringLiteral("1")) == QLatin1String("1"));
    // Each comma-separated level is stored with -1 as its second field.
    for (const QString &level : Section.Value(QStringLiteral("levels")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        page.Levels().push_back({level.trimmed(), -1});
    if (page.Levels().empty())
        Fail(Section, QStringLiteral("a page needs levels"));
    Project.TreeStructs().Add(page);
}

void ProjectBuilder::AddColumns(TProject &Project, const TDescriptionSection &Section)
{
    // A raw "value" wins. Otherwise the fields are joined with one width, so fields "Name, IP" and
    // no width give "Name:170,IP:170".
    QString value = Section.Value(QStringLiteral("value"));
    if (value.isEmpty()) {
        const QString width = Section.Value(QStringLiteral("width"), QStringLiteral("170"));
        QStringList columns;
        for (const QString &field : Section.Value(QStringLiteral("fields")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            columns << field.trimmed() + QLatin1Char(':') + width;
        value = columns.join(QLatin1Char(','));
    }
    // Still empty when neither value nor fields gave anything.
    if (value.isEmpty())
        Fail(Section, QStringLiteral("a column set needs columns"));
    Project.ColSets().Add(Section.Argument, value);
}

void ProjectBuilder::AddMap(TProject &Project, const TDescriptionSection &Section)
{
    auto map = std::make_unique<TProjectMapData>();
    map->Props().FTitle = Section.Argument;
    map->Props().FDescription = Section.Value(QStringLiteral("description"));
    // The "map:" prefix keeps a map's GUID apart from a picture with the same name while staying
    // stable across builds.
    map->Props().FGUID = QUuid::createUuidV5(kPictureNamespace, QStringLiteral("map:") + Section.Argument)
                             .toString(QUuid::WithBraces)
                             .toUpper();
    // Only "1" changes the grid flag; other values leave the default.
    if (Section.Value(QStringLiteral("grid")) == QLatin1String("1"))
        map->Props().FShowGrid = true;
    for (const QString &line : Section.Lines)
        map->Objects().Add(MakeObject(QProcess::splitCommand(line), Section));
    // The thumbnail is rendered only after every object is added.
    map->RenderThumbnail(Project.Pictures());
    Project.AddMap(std::move(map));
}

std::unique_ptr<TAbstractGObject> ProjectBuilder::MakeObject(const QStringList &W, const TDescriptionSection &Section)
{
    const QString kind = W.value(0);
    // need(n) stops the build when the line has fewer than n words.
    const auto need = [&](int n) {
        if (W.size() < n)
            Fail(Section, QStringLiteral("too few values in: %1").arg(W.join(QLatin1Char(' '))));
    };
    if (kind == QLatin1String("icon")) {
        // icon X Y "template" ADDRESS [PICTURE]
        need(5);
        // The words are kind, X, Y, template name and address, then an optional picture name that
        // replaces the template's picture.
        const TDescriptionSection *tmpl = Find(QStringLiteral("template"), W[3]);
        if (!tmpl)
            Fail(Section, QStringLiteral("no template %1").arg(W[3]));
        auto icon = MakeIcon(*tmpl);
        if (W.size() > 5)
            icon->SetImageIndex(PictureIndex(W[5], Section));
        icon->SetPosition(QPoint(W[1].toInt(), W[2].toInt()));
        // The link is built around the icon and handed to it, then reached through the raw pointer
        // taken before the move.
        auto link = std::make_unique<THostObjectLink>(icon.get());
        THostObjectLink *view = link.get();
        icon->SetDataObject(std::move(link));
        view->SetAdress(W[4]);
        return icon;
    }
    if (kind == QLatin1String("line") || kind == QLatin1String("arrow") || kind == QLatin1String("arc")) {
        // line COLOR WIDTH x,y x,y ... ; arrow ends with an arrow; arc bends through its points
        need(5);
        std::unique_ptr<TGPolyLine> line = kind == QLatin1String("arc") ? std::make_unique<TGArc>() : std::make_unique<TGPolyLine>();
        line->SetColor(ColorOf(W[1]));
        line->SetWidth(W[2].toInt());
        // After colour and width, the word "dashed" anywhere sets the dash style and every other
        // word is a point. For example, arrow #FF0000 2 10,10 100,10 gives a red two-point line of
        // width 2 ending in an arrow.
        for (int i = 3; i < W.size(); ++i) {
            if (W[i] == QLatin1String("dashed"))
                line->SetDashStyle(1);
            else
                line->Points().Add(PointOf(W[i]));
        }
        if (kind == QLatin1String("arrow"))
            line->SetEndCap(kArrowCap);
        return line;
    }
    if (kind == QLatin1String("text")) {
        // text X Y SIZE COLOR "caption"
        need(6);
        auto text = std::make_unique<TGTextObject>();
        // Text objects always use Arial; size and colour come from words 3 and 4.
        text->Font().SetName(QStringLiteral("Arial"));
        text->Font().SetSize(W[3].toInt());
        text->Font().SetColor(ColorOf(W[4]));
        text->SetCaption(W[5]);
        text->SetPosition(QPoint(W[1].toInt(), W[2].toInt()));
        return text;
    }
    // Every remaining kind starts with X Y W H and one more word, so six words at least.
    need(6);
    const QPoint at(W[1].toInt(), W[2].toInt());
    const int width = W[3].toInt(), height = W[4].toInt();
    std::unique_ptr<TGSizedRectObject> object;
    if (kind == QLatin1String("shape")) {
        // shape X Y W H FORM FILL [LINE]
        need(7);
        auto shape = std::make_unique<TGShape>();
        // FORM is the numeric value of a TShapeForm; the outline colour defaults to #263544.
        shape->SetForm(TShapeForm(W[5].toInt()));
        shape->SetFillColor(ColorOf(W[6]));
        shape->SetLineColor(ColorOf(W.value(7, QStringLiteral("#263544"))));
        object = std::move(shape);
    } else if (kind == QLatin1String("frame")) {
        // frame X Y W H "caption" [FILL]
        auto frame = std::make_unique<TGTextFrame>();
        frame->SetCaption(W[5]);
        if (W.size() > 6)
            frame->SetFillColor(ColorOf(W[6]));
        object = std::move(frame);
    } else if (kind == QLatin1String("rtf")) {
        // rtf X Y W H "line|line|..." — the first line bold
        auto frame = std::make_unique<TGRTFFrame>();
        QTextCursor cursor(frame->RTF());
        // "Title|first|second" gives three paragraphs with only Title bold; each later line opens
        // a new block.
        const QStringList lines = W[5].split(QLatin1Char('|'));
        for (int i = 0; i < lines.size(); ++i) {
            QTextCharFormat format;
            if (i == 0)
                format.setFontWeight(QFont::Bold);
            else
                cursor.insertBlock();
            cursor.insertText(lines[i], format);
        }
        object = std::move(frame);
    } else if (kind == QLatin1String("picture")) {
        // picture X Y W H NAME
        auto picture = std::make_unique<TGPictureObject>();
        picture->SetImageIndex(PictureIndex(W[5], Section));
        object = std::move(picture);
    } else {
        // Fail does not return, so object is set whenever the lines below run.
        Fail(Section, QStringLiteral("unknown object %1").arg(kind));
    }
    object->SetPosition(at);
    object->SetClientWidth(width);
    object->SetClientHeight(height);
    return object;
}
