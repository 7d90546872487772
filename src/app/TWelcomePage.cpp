/*
 * Builds the start page: a coloured header with title, version line and logo, over a scrolling
 * body holding two cards of link sections. Section creates a captioned column and hands back its
 * inner layout through the reference argument. AddLink places a picture and a TWelcomeLink in a
 * row of that layout, named so that Link can find it later. The recent-project links are all made
 * up front, and SetRecentFiles fills, shows or hides them. The constructor calls it with an empty
 * list, so the page starts with every recent row hidden and the note shown.
 */
#include "app/TWelcomePage.h"

#include "app/TWelcomeLink.h"
#include "widgets/TPathEllipsis.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString StyleSheet()
{
    const QString band = TWelcomePage::BandColor().name();
    // %1 is filled with the band colour, used for the header background and the section captions.
    // The property selectors match the welcomeCard, welcomeSection and welcomeNote properties set
    // on widgets below.
    return QStringLiteral(R"(
        #WelcomeBody { background: #f3f5f8; }
        #WelcomeHeader { background: %1; }
        #WelcomeTitle { color: white; }
        #WPVersionInfo { color: #bcd6f5; }
        #WPVersionInfo:disabled { color: #bcd6f5; }
        QFrame[welcomeCard="true"] {
            background: white; border: 1px solid #dce2ea; border-radius: 8px;
        }
        QLabel[welcomeSection="true"] {
            color: %1; border: none; border-bottom: 1px solid #e3e8ee; padding-bottom: 4px;
        }
        QLabel[welcomeNote="true"] { color: #8a96a3; }
        TWelcomeLink { color: #1f5fae; background: transparent; }
        TWelcomeLink:disabled { color: #9aa5b1; }
    )").arg(band);
}

QFont Scaled(const QFont &base, double factor, bool bold)
{
    QFont f = base;
    // A font set in pixels reports a point size of -1, so it is scaled through its pixel size
    // instead and truncated to whole pixels. For example, 13 px times 1.15 becomes 14.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * factor);
    else
        f.setPixelSize(int(f.pixelSize() * factor));
    f.setBold(bold);
    return f;
}

} // namespace

TWelcomePage::TWelcomePage(const QList<TProgramInfo::Link> &programs, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomePage"));
    setStyleSheet(StyleSheet());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(BuildHeader());

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body is resized with the scroll area and scrolls only when the window is smaller than
    // its contents.
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("WelcomeBody"));
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Each Section call sets one of these pointers before AddLink uses it.
    QVBoxLayout *start = nullptr, *recent = nullptr, *help = nullptr, *useful = nullptr;
    QWidget *startSection = Section(QStringLiteral("Открыть или содать проект:"), start);
    AddLink(start, QStringLiteral("WPNewProject"), QStringLiteral("Создать новый проект"), TToolImages::tiNewProject);
    AddLink(start, QStringLiteral("WPOpenNLURL"), QStringLiteral("Новый проект с сервера NodeLedger"),
            TToolImages::tiServer);
    AddLink(start, QStringLiteral("WPOpen"), QStringLiteral("Открыть существующий проект"), TToolImages::tiOpen);

    QWidget *recentSection = Section(QStringLiteral("Предыдущие проекты:"), recent);
    for (int n = 1; n <= RecentLinkCount; ++n) {
        TWelcomeLink *link = AddLink(recent, QStringLiteral("ReFile%1").arg(n), QString(), TToolImages::tiMap);
        // The tooltip holds the full path, because the visible caption is shortened; that path is
        // what RecentFileClicked reports.
        connect(link, &TWelcomeLink::Clicked, this, [this, link] { emit RecentFileClicked(link->toolTip()); });
        FRecent.append(link);
    }
    // The note sits in the recent section and is shown only when the list is empty.
    FNoRecent = new QLabel(QStringLiteral("Нет недавно открытых проектов"));
    FNoRecent->setProperty("welcomeNote", true);
    recent->addWidget(FNoRecent);

    QWidget *helpSection = Section(QStringLiteral("Справка:"), help);
    AddLink(help, QStringLiteral("WPSamples"), QStringLiteral("Примеры схем"), TToolImages::tiMapList);
    AddLink(help, QStringLiteral("WPForum"), QStringLiteral("Форум"), TToolImages::tiForum);
    AddLink(help, QStringLiteral("WPSite"), QStringLiteral("Сайт"), TToolImages::tiWeb);

    QWidget *usefulSection = Section(QStringLiteral("Полезные программы:"), useful);
    for (int i = 0; i < programs.size(); ++i) {
        // The URL is built once and captured by value, so the click handler does not depend on
        // programs after the constructor returns.
        const QUrl url(programs.at(i).Url);
        TWelcomeLink *link = AddLink(useful, QStringLiteral("WPProgram%1").arg(i + 1), programs.at(i).Caption,
                                     TToolImages::tiWeb);
        link->setToolTip(programs.at(i).Url);
        connect(link, &TWelcomeLink::Clicked, this, [this, url] { emit UrlRequested(url); });
    }

    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(32, 24, 32, 24);
    columns->setSpacing(24);
    // The left card takes three parts of the width to the right card's two.
    columns->addWidget(BuildCard({startSection, recentSection}), 3, Qt::AlignTop);
    columns->addWidget(BuildCard({helpSection, usefulSection}), 2, Qt::AlignTop);
    SetRecentFiles({});
}

QWidget *TWelcomePage::BuildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("WelcomeHeader"));
    // A plain QWidget paints its style-sheet background only with this attribute set; without it
    // the band colour would not show.
    header->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(32, 20, 24, 20);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("Добро пожаловать"), header);
    title->setObjectName(QStringLiteral("WelcomeTitle"));
    title->setFont(Scaled(font(), 2.0, true));
    // The version line is a link with no action; SetVersionText finds it by this object name.
    auto *version = new TWelcomeLink(QString(), header);
    version->setObjectName(QStringLiteral("WPVersionInfo"));
    version->setFont(Scaled(font(), 1.1, false));
    texts->addWidget(title);
    texts->addWidget(version);
    row->addLayout(texts, 1);

    auto *logo = new TWelcomeLink(QString(), header);
    logo->setObjectName(QStringLiteral("WPLogo"));
    logo->setPixmap(TToolImages::Logo(72));
    logo->setToolTip(QStringLiteral("Форум"));
    // Clicks on the logo are passed on to LogoClicked.
    connect(logo, &TWelcomeLink::Clicked, this, &TWelcomePage::LogoClicked);
    row->addWidget(logo, 0, Qt::AlignTop | Qt::AlignRight);
    return header;
}

QWidget *TWelcomePage::BuildCard(const QList<QWidget *> &sections)
{
    auto *card = new QFrame;
    card->setProperty("welcomeCard", true);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(22);
    for (QWidget *section : sections)
        column->addWidget(section);
    // The stretch keeps the sections packed at the top when the other card is taller.
    column->addStretch(1);
    return card;
}

QWidget *TWelcomePage::Section(const QString &title, QVBoxLayout *&links)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *caption = new QLabel(title, section);
    caption->setProperty("welcomeSection", true);
    caption->setFont(Scaled(font(), 1.15, true));
    column->addWidget(caption);
    // The caller adds its links to this inner layout, which is indented 4 pixels under the
    // caption.
    links = new QVBoxLayout;
    links->setContentsMargins(4, 2, 0, 0);
    links->setSpacing(6);
    column->addLayout(links);
    return section;
}

TWelcomeLink *TWelcomePage::AddLink(QVBoxLayout *links, const QString &name, const QString &caption,
                                    TToolImages::Image image)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *icon = new QLabel(row);
    // The picture is drawn at 20 pixels to match the fixed size of the label holding it.
    icon->setPixmap(TToolImages::Pixmap(image, 20));
    icon->setFixedSize(20, 20);
    auto *link = new TWelcomeLink(caption, row);
    link->setObjectName(name);
    link->setFont(Scaled(font(), 1.05, false));
    line->addWidget(icon);
    line->addWidget(link);
    line->addStretch(1);
    links->addWidget(row);
    // A link that cannot be clicked shows a greyed picture too.
    connect(link, &TWelcomeLink::EnabledChanged, icon, &QWidget::setEnabled);
    return link;
}

TWelcomeLink *TWelcomePage::Link(const QString &name) const
{
    // Searches all descendants by object name and returns null when none matches.
    return findChild<TWelcomeLink *>(name);
}

void TWelcomePage::SetVersionText(const QString &text)
{
    // Does nothing when the version link is not found.
    if (TWelcomeLink *version = Link(QStringLiteral("WPVersionInfo")))
        version->setText(text);
}

void TWelcomePage::SetRecentFiles(const QStringList &newestFirst)
{
    const int count = newestFirst.size();
    for (int n = 1; n <= FRecent.size(); ++n) {
        TWelcomeLink *link = FRecent.at(n - 1);
        const int i = count - n;
        const bool shown = i >= 0 && i < count;
        if (shown) {
            const QString path = newestFirst.at(i);
            link->setToolTip(path);
            // The caption is the path shortened by PathEllipsis to fit RecentCaptionWidth in the
            // link's own font; the full path stays in the tooltip.
            link->setText(PathEllipsis(path, QFontMetrics(link->font()), RecentCaptionWidth));
        }
        link->setVisible(shown);
        // The row holding the picture is hidden with the link, so no lone picture is left behind.
        link->parentWidget()->setVisible(shown);
    }
    // The note shows only for an empty list.
    FNoRecent->setVisible(count == 0);
}
