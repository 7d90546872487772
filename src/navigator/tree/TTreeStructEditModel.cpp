/*
 * Holds the editable copies of the tree structures, the index of the active one and the list of
 * offered fields, and carries out the list and level-chain operations the dialog asks for. Most
 * index arguments out of range are ignored or clamped rather than failing. Changes stay in the
 * copies until Apply rebuilds the target list from them in order.
 */
#include "TTreeStructEditModel.h"

#include "project/TTreeStructList.h"

#include <QCollator>

#include <algorithm>

TTreeStructEditModel::TTreeStructEditModel(const TTreeStructList &Source, QList<TField> Fields)
    : FFields(std::move(Fields))
{
    for (int i = 0; i < Source.Count(); ++i)
        FItems.push_back(Source.Items(i));
    // The stable sort keeps fields with equal captions in their given order; QCollator compares by
    // the current locale.
    QCollator collator;
    std::stable_sort(FFields.begin(), FFields.end(),
                     [&collator](const TField &a, const TField &b) { return collator.compare(a.Caption, b.Caption) < 0; });
}

void TTreeStructEditModel::Select(int Index)
{
    // Any out-of-range index, -1 included, clears the selection.
    FActive = Index >= 0 && Index < Count() ? Index : -1;
}

int TTreeStructEditModel::AddStructure()
{
    TTreeStructData data;
    data.SetCaption(NewStructureCaption());
    FItems.push_back(data);
    Select(Count() - 1);
    return FActive;
}

void TTreeStructEditModel::DeleteStructure(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
    // Keeps FActive on the same structure: deleting it clears the selection, deleting one before
    // it shifts it down by one.
    if (FActive == Index)
        FActive = -1;
    else if (FActive > Index)
        --FActive;
}

void TTreeStructEditModel::MoveStructure(int From, int Target, bool Above)
{
    if (From < 0 || From >= Count() || Target == From)
        return;
    // Target becomes an insertion index counted before removal: -1 or out of range means the end,
    // otherwise before or after Target. Example: five items, From 1, Target 3, Above false: to is
    // 4, after the erase 3, so the item lands right after the old item 3.
    int to = Target < 0 || Target >= Count() ? Count() : (Above ? Target : Target + 1);
    const bool wasActive = FActive == From;
    TTreeStructData moved = FItems.at(From);
    FItems.erase(FItems.begin() + From);
    if (to > From)
        --to;
    FItems.insert(FItems.begin() + to, moved);
    if (wasActive)
        FActive = to;
    else if (FActive >= 0) {
        // The active row keeps pointing at its structure.
        int active = FActive;
        // Example: active 3, From 1, to 3: removal makes it 2, and since 3 is past 2 it stays 2,
        // still the same structure.
        if (From < active)
            --active;
        if (to <= active)
            ++active;
        FActive = active;
    }
}

void TTreeStructEditModel::SetVisible(int Index, bool Visible)
{
    if (Index >= 0 && Index < Count())
        FItems.at(Index).SetVisible(Visible);
}

void TTreeStructEditModel::AppendLevel(const QString &Field)
{
    if (TTreeStructData *a = Active())
        InsertLevel(int(a->Levels().size()), Field);
}

void TTreeStructEditModel::InsertLevel(int Position, const QString &Field)
{
    TTreeStructData *a = Active();
    if (!a || Field.isEmpty())
        return;
    TTreeLevelList &levels = a->Levels();
    // Positions past the end append; new levels always get kLevelImage.
    Position = std::clamp(Position, 0, int(levels.size()));
    levels.insert(levels.begin() + Position, TLevelProp{Field, kLevelImage});
}

void TTreeStructEditModel::RemoveLevel(int Position)
{
    TTreeStructData *a = Active();
    if (!a || Position < 0 || Position >= int(a->Levels().size()))
        return;
    a->Levels().erase(a->Levels().begin() + Position);
}

void TTreeStructEditModel::MoveLevel(int From, int Position)
{
    TTreeStructData *a = Active();
    if (!a || From < 0 || From >= int(a->Levels().size()))
        return;
    const TLevelProp level = a->Levels().at(From);
    Position = std::clamp(Position, 0, int(a->Levels().size()));
    a->Levels().insert(a->Levels().begin() + Position, level);
    // The copy goes in first, so the original sits one further along when the insert was at or
    // before it. Example: levels A, B, C, From 2, Position 0: inserting gives C, A, B, C and
    // erasing index 3 leaves C, A, B.
    a->Levels().erase(a->Levels().begin() + (Position <= From ? From + 1 : From));
}

QString TTreeStructEditModel::CaptionOf(const QString &Field) const
{
    for (const TField &f : FFields)
        if (f.Name.compare(Field, Qt::CaseInsensitive) == 0)
            return f.Caption;
    return Field;
}

QList<TTreeStructEditModel::TField> TTreeStructEditModel::FilteredFields(const QString &Text) const
{
    QList<TField> out;
    for (const TField &f : FFields)
        if (f.Caption.contains(Text, Qt::CaseInsensitive))
            out << f;
    return out;
}

void TTreeStructEditModel::MoveField(int From, int To)
{
    // Indices are positions in FFields, which match the field view's rows only while no filter is
    // applied.
    if (From >= 0 && From < FFields.size() && To >= 0 && To < FFields.size())
        FFields.move(From, To);
}

void TTreeStructEditModel::Apply(TTreeStructList &Target) const
{
    // Target is cleared and refilled, so deleted structures leave it and the order follows the
    // edited list.
    Target.Clear();
    for (const TTreeStructData &item : FItems)
        Target.Add(item);
}
