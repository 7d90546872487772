#pragma once
#include "DescriptionFile.h"

#include <QHash>
#include <QString>

#include <memory>

class TAbstractGObject;
class TGIconObject;
class TMenuList;
class TProject;
class TProjectMapData;

// Builds a project from its description: pictures from a folder of PNG files, icon
// templates with captions and RTF hints, grouping pages, column sets, properties and
// maps. Raises std::runtime_error naming the section on anything it cannot use.
class ProjectBuilder
{
public:
    // Substitutions replace "@NAME@" in every value (e.g. addresses set by the build).
    ProjectBuilder(QList<TDescriptionSection> Sections, QString PicturesDir, QHash<QString, QString> Substitutions);

    void Build(TProject &Project);

    // The picture identifier of a picture name; the same on every build.
    static QString PictureGUID(const QString &Name);

private:
    void ApplyProject(TProject &Project, const TDescriptionSection &Section);
    void AddTemplate(TProject &Project, const TDescriptionSection &Section);
    void AddPage(TProject &Project, const TDescriptionSection &Section);
    void AddColumns(TProject &Project, const TDescriptionSection &Section);
    void AddMap(TProject &Project, const TDescriptionSection &Section);
    void AddCommand(TProject &Project, const TDescriptionSection &Section);
    void AddMenu(TProject &Project, const TDescriptionSection &Section);
    std::unique_ptr<TAbstractGObject> MakeObject(const QStringList &Words, const TDescriptionSection &Section);
    std::unique_ptr<TGIconObject> MakeIcon(const TDescriptionSection &Template);
    QString HintRtf(const QString &Name) const;
    const TDescriptionSection *Find(const QString &Kind, const QString &Argument) const;
    void AddMenuItems(TMenuList &Menu, const QString &Numbers, TProject &Project, const TDescriptionSection &Section);
    int PictureIndex(const QString &Name, const TDescriptionSection &Section) const;
    QString Substitute(QString Value) const;
    [[noreturn]] static void Fail(const TDescriptionSection &Section, const QString &What);

    QList<TDescriptionSection> FSections;
    QString FPicturesDir;
    QHash<QString, QString> FSubstitutions;
};
