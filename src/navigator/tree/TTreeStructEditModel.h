#pragma once
#include "project/TTreeStructData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class TTreeStructList;

// What the tree structure dialog edits, apart from its widgets: copies of the grouping
// pages, the one whose details are shown, its chain of levels, and the fields offered.
class TTreeStructEditModel
{
public:
    struct TField
    {
        QString Name;
        QString Caption;
    };
    static QString NewStructureCaption() { return QStringLiteral("Новая структура"); }
    static constexpr int kLevelImage = 142;

    // Fields are shown sorted by caption (locale-aware).
    TTreeStructEditModel(const TTreeStructList &Source, QList<TField> Fields);

    int Count() const { return int(FItems.size()); }
    const TTreeStructData &Item(int Index) const { return FItems.at(Index); }
    int ActiveIndex() const { return FActive; }
    TTreeStructData *Active() { return FActive >= 0 ? &FItems.at(FActive) : nullptr; }
    void Select(int Index); // -1: none

    int AddStructure(); // appended and selected
    void DeleteStructure(int Index);
    // Drag and drop: onto Target (after it unless Above), or to the end when Target is -1.
    void MoveStructure(int From, int Target, bool Above);
    void SetVisible(int Index, bool Visible);

    // The active structure's chain; positions count from the outermost level.
    void AppendLevel(const QString &Field);
    void InsertLevel(int Position, const QString &Field);
    void RemoveLevel(int Position);
    // Moves a level to the place a drop at Position (counted before the move) names.
    void MoveLevel(int From, int Position);

    const QList<TField> &Fields() const { return FFields; }
    QString CaptionOf(const QString &Field) const;
    // The fields whose caption holds the text (case-insensitive), in list order.
    QList<TField> FilteredFields(const QString &Text) const;
    // Drag within the field list.
    void MoveField(int From, int To);

    // OK: the list becomes a copy of the rows in order.
    void Apply(TTreeStructList &Target) const;

private:
    std::vector<TTreeStructData> FItems;
    QList<TField> FFields;
    int FActive = -1;
};
