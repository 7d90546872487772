#pragma once
#include <QString>
#include <QtGlobal>

// The properties a project keeps beside its maps, as the project properties dialog
// shows and edits them.
struct TProjectProperties
{
    bool BackUpOnSave = true;
    quint32 BackUpDelOld = 1;
    QString BackUpFolder;
    QString ProjectComment;

    bool ServerBinding = false;
    QString ServerAdress;
    QString ServerLogin;

    bool operator==(const TProjectProperties &) const = default;
};

// What the statistics page of the dialog counts.
struct TProjectStatistics
{
    int Pictures = 0;
    qint64 PicturesSize = 0;
    int Templates = 0;
    int Hosts = 0;
    // The project file, empty while the project was never saved.
    QString FileName;
};
