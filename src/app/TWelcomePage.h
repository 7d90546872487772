#pragma once
#include "app/TProgramInfo.h"
#include "app/TToolImages.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QUrl;
class QVBoxLayout;
class TWelcomeLink;

// The start page: a welcome title with the version link, links that create or open a
// project, the recently opened projects, help and the maker's other programs.
// Links are found by name (Link("ReFile1")); the window binds them to its commands.
class TWelcomePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RecentLinkCount = 4;
    static constexpr int RecentCaptionWidth = 200;
    // The colour of the title band; the window test looks for it on screen.
    static QColor BandColor() { return QColor(0x23, 0x4e, 0x86); }

    explicit TWelcomePage(const QList<TProgramInfo::Link> &programs, QWidget *parent = nullptr);

    TWelcomeLink *Link(const QString &name) const;
    void SetVersionText(const QString &text);
    // Link ReFile<n> shows entry (count − n) of the newest-first list, so ReFile1 holds
    // the oldest and the last used link the newest; the others are hidden.
    void SetRecentFiles(const QStringList &newestFirst);

signals:
    void RecentFileClicked(const QString &path);
    void UrlRequested(const QUrl &url);
    void LogoClicked();

private:
    QWidget *BuildHeader();
    QWidget *BuildCard(const QList<QWidget *> &sections);
    QWidget *Section(const QString &title, QVBoxLayout *&links);
    TWelcomeLink *AddLink(QVBoxLayout *links, const QString &name, const QString &caption,
                          TToolImages::Image image);

    QList<TWelcomeLink *> FRecent;
    QLabel *FNoRecent = nullptr;
};
