/*
 * Registers the .net project kind. Both verbs load a TProject through TProjectFile::Open, with
 * maps made as TProjectMapData and pictures going into a local store. Dump turns each block of the
 * loaded project into one section of a single JSON object. Resave rebuilds the file bytes with
 * TProjectFile::Build and writes them through WriteOutput.
 */
#include "CliDescribe.h"
#include "CliSupport.h"
#include "CliVerb.h"

#include "core/TValueList.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TExecList.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

// Project files (*.net): every block, read and written through the project model.
namespace {

bool LoadProject(const QString &file, TProject &project, QTextStream &err)
{
    // The folder and device checks come first because Open reads the file by name itself, not
    // through ReadInput.
    if (!cli::CheckInputFile(file, err))
        return false;
    // The factory is set before Open so that maps read from the file are made as TProjectMapData.
    // DescribeMap casts to that type to reach their properties and thumbnail.
    project.SetMapFactory(TProjectMapData::Create);
    const TProjectFile::TOpenResult r = TProjectFile::Open(file, project);
    // Complain returns false, so this is true only when Open succeeded; otherwise Open's message
    // is printed.
    return r.Ok || cli::Complain(err, file, r.Message);
}

// A map as a map file describes itself, with its object count in place of its objects.
QJsonObject DescribeMap(TProjectMap *map)
{
    QJsonObject o;
    // A map of another class gets only guid, title and object count. For map data, guid and title
    // then overwrite the values that DescribeMapProperties put in.
    if (auto *data = dynamic_cast<TProjectMapData *>(map)) {
        o = cli::DescribeMapProperties(data->Props());
        // Only the thumbnail's byte length is given, not its content.
        o.insert(QStringLiteral("thumbnailBytes"), data->ThumbnailBytes().size());
    }
    o.insert(QStringLiteral("guid"), map->GUID());
    o.insert(QStringLiteral("title"), map->Title());
    o.insert(QStringLiteral("objects"), map->ObjectCount());
    return o;
}

QJsonObject DescribeMenu(TMenuList &menu)
{
    // The menu is written to a throwaway buffer only to measure it, so bytes is the length of the
    // menu's own stream.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    menu.WriteToStream(buffer);
    QJsonObject o;
    o.insert(QStringLiteral("bytes"), bytes.size());
    o.insert(QStringLiteral("title"), menu.Title());
    o.insert(QStringLiteral("items"), menu.Count());
    // Only a root menu reports a command count.
    if (menu.IsRoot())
        o.insert(QStringLiteral("commands"), menu.ExecList().Count());
    return o;
}

QJsonArray DescribePages(const TTreeStructList &pages)
{
    QJsonArray list;
    for (int i = 0; i < pages.Count(); ++i) {
        const TTreeStructData &page = pages.Items(i);
        QJsonArray levels;
        // Each level of a page becomes its group field and image index, in the page's own order.
        for (const TLevelProp &level : page.Levels())
            levels.append(QJsonObject{{QStringLiteral("groupField"), level.GroupField},
                                      {QStringLiteral("imageIndex"), level.ImageIndex}});
        list.append(QJsonObject{{QStringLiteral("caption"), page.Caption()},
                                {QStringLiteral("hint"), page.Hint()},
                                {QStringLiteral("imageIndex"), page.ImageIndex()},
                                {QStringLiteral("visible"), page.Visible()},
                                {QStringLiteral("levels"), levels}});
    }
    return list;
}

int Dump(const QString &file, QTextStream &out, QTextStream &err)
{
    TGPictureList store;
    // The project is built on this local store, which the pictures section and pictureIdCounter
    // then describe.
    TProject project(store);
    if (!LoadProject(file, project, err))
        return cli::kExitFailed;
    QJsonArray templates;
    for (int i = 0; i < project.Shablon().Count(); ++i)
        templates.append(cli::DescribeObject(project.Shablon().Items(i)));
    QJsonArray maps;
    for (int i = 0; i < project.MapCount(); ++i)
        maps.append(DescribeMap(project.Maps(i)));
    QJsonObject colSets;
    for (int i = 0; i < project.ColSets().Count(); ++i)
        colSets.insert(project.ColSets().Names(i), project.ColSets().Values(i));

    QJsonObject root;
    root.insert(QStringLiteral("pictures"), cli::DescribePictures(store));
    root.insert(QStringLiteral("pictureIdCounter"), qint64(store.IdCounter()));
    root.insert(QStringLiteral("templates"), templates);
    root.insert(QStringLiteral("maps"), maps);
    root.insert(QStringLiteral("menus"), DescribeMenu(project.MenuHost().MenuList()));
    root.insert(QStringLiteral("toolbars"), DescribeMenu(project.MenuHost().ToolBars()));
    root.insert(QStringLiteral("groupingPages"), DescribePages(project.TreeStructs()));
    root.insert(QStringLiteral("columnSets"), colSets);
    root.insert(QStringLiteral("server"), QJsonObject{{QStringLiteral("bound"), project.ServerBinding()},
                                                      {QStringLiteral("address"), project.ServerAdress()},
                                                      {QStringLiteral("login"), project.ServerLogin()}});
    QJsonObject props;
    // present comes from HadProperties. The other property fields are written whether it is true
    // or not.
    props.insert(QStringLiteral("present"), project.HadProperties());
    props.insert(QStringLiteral("backUpOnSave"), project.BackUpOnSave());
    props.insert(QStringLiteral("backUpDelOld"), qint64(project.BackUpDelOld()));
    props.insert(QStringLiteral("backUpFolder"), project.BackUpFolder());
    props.insert(QStringLiteral("projectComment"), project.ProjectComment());
    root.insert(QStringLiteral("properties"), props);
    root.insert(QStringLiteral("endByte"), int(project.EndByte()));
    return cli::PrintJson(out, root);
}

int Resave(const QString &in, const QString &outFile, QTextStream &err)
{
    TGPictureList store;
    TProject project(store);
    if (!LoadProject(in, project, err))
        return cli::kExitFailed;
    // No backups and no temporary ".~net" left behind: the tool writes what it is
    // told to and nothing beside it.
    return cli::WriteOutput(outFile, TProjectFile::Build(project), err) ? 0 : cli::kExitFailed;
}

// Static registration of the .net kind, with both dump and resave set.
const cli::Registrar netKind(cli::FileKind{QStringLiteral(".net"), Dump, Resave});

} // namespace
