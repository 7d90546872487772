#include "CliSupport.h"
#include "CliVerb.h"

#include "core/TValueList.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

// Project files (*.net): every block, read and written through the project model.
namespace {

bool LoadProject(const QString &file, TProject &project, QTextStream &err)
{
    project.SetMapFactory(TProjectMapData::Create);
    const TProjectFile::TOpenResult r = TProjectFile::Open(file, project);
    return r.Ok || cli::Complain(err, file, r.Message);
}

QJsonObject DescribeMap(TProjectMap *map)
{
    QJsonObject o;
    o.insert(QStringLiteral("guid"), map->GUID());
    o.insert(QStringLiteral("title"), map->Title());
    o.insert(QStringLiteral("objects"), map->ObjectCount());
    if (auto *data = dynamic_cast<TProjectMapData *>(map)) {
        const TMapProperties &p = data->Props();
        o.insert(QStringLiteral("description"), p.FDescription);
        o.insert(QStringLiteral("readOnly"), p.FReadOnly);
        o.insert(QStringLiteral("published"), p.FIsPublished);
        o.insert(QStringLiteral("background"), p.FBackgroundGUID);
        o.insert(QStringLiteral("owner"), p.FOwner);
        o.insert(QStringLiteral("changeTime"), p.FChangeTime);
        o.insert(QStringLiteral("thumbnailBytes"), data->ThumbnailBytes().size());
    }
    return o;
}

QJsonObject DescribeMenu(const TMenuListBytes &menu)
{
    QJsonObject o;
    o.insert(QStringLiteral("bytes"), menu.Bytes().size());
    o.insert(QStringLiteral("title"), menu.Title());
    o.insert(QStringLiteral("items"), menu.ItemCount());
    if (menu.IsRoot())
        o.insert(QStringLiteral("commands"), menu.CommandCount());
    return o;
}

QJsonArray DescribePages(const TTreeStructList &pages)
{
    QJsonArray list;
    for (int i = 0; i < pages.Count(); ++i) {
        const TTreeStructData &page = pages.Items(i);
        QJsonArray levels;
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
    TProject project(store);
    if (!LoadProject(file, project, err))
        return 1;
    QJsonArray pictures;
    for (int i = 0; i < store.Count(); ++i)
        pictures.append(QJsonObject{{QStringLiteral("guid"), store.IdxToGUID(i)},
                                    {QStringLiteral("size"), store.GetItemStream(i).size()}});
    QJsonArray templates;
    for (int i = 0; i < project.Shablon().Count(); ++i)
        templates.append(project.Shablon().Items(i)->ClassName());
    QJsonArray maps;
    for (int i = 0; i < project.MapCount(); ++i)
        maps.append(DescribeMap(project.Maps(i)));
    QJsonObject colSets;
    for (int i = 0; i < project.ColSets().Count(); ++i)
        colSets.insert(project.ColSets().Names(i), project.ColSets().Values(i));

    QJsonObject root;
    root.insert(QStringLiteral("pictures"), pictures);
    root.insert(QStringLiteral("pictureIdCounter"), qint64(store.IdCounter()));
    root.insert(QStringLiteral("templates"), templates);
    root.insert(QStringLiteral("maps"), maps);
    root.insert(QStringLiteral("menus"), DescribeMenu(project.Menus()));
    root.insert(QStringLiteral("toolbars"), DescribeMenu(project.ToolBars()));
    root.insert(QStringLiteral("groupingPages"), DescribePages(project.TreeStructs()));
    root.insert(QStringLiteral("columnSets"), colSets);
    root.insert(QStringLiteral("server"), QJsonObject{{QStringLiteral("bound"), project.ServerBinding()},
                                                      {QStringLiteral("address"), project.ServerAdress()},
                                                      {QStringLiteral("login"), project.ServerLogin()}});
    QJsonObject props;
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
        return 1;
    // No backups here: the tool writes what it is told to and nothing beside it.
    TProjectFile::WriteReplacing(outFile, TProjectFile::Build(project));
    return 0;
}

const cli::Registrar netKind(cli::FileKind{QStringLiteral(".net"), Dump, Resave});

} // namespace
