#pragma once
#include <QList>
#include <QString>

// What the program says about itself: its version text and the maker's web addresses.
// The addresses are settings, so a site that moves needs no new build.
class TProgramInfo
{
public:
    struct Link
    {
        QString Caption;
        QString Url;
    };

    static QString VersionText(); // "Korvane v1.0 beta 1"
    static QString ForumUrl();    // setting "ForumURL"
    static QString HomePageUrl(); // setting "HomePageURL"
    // The start page's three links to the maker's other programs: settings
    // "ProgramLink1".."ProgramLink3" hold "caption|address".
    static QList<Link> ProgramLinks();
};
