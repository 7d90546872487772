/*
 * Keeps an array of steps with a cursor on the step being recorded. Record fills that step, and
 * CloseStep drops any redo steps and opens a new empty one. Undo and Redo exchange the live field
 * values with a neighbouring step through the caller's getter and setter.
 */
#include "navigator/TDBUndoList.h"

void TDBUndoList::Clear()
{
    FSteps = {TStep()};
    FCursor = 0;
}

void TDBUndoList::Record(const QString &Name, int Field, const QString &Before)
{
    // The first note of a field wins, so a cell edited twice in one action undoes to its value
    // from before the first edit.
    QMap<int, QString> &fields = FSteps[FCursor][Name];
    if (!fields.contains(Field))
        fields.insert(Field, Before);
}

void TDBUndoList::CloseStep()
{
    FSteps.resize(FCursor + 1);
    FSteps.append(TStep());
    ++FCursor;
}

TDBUndoList::TStep TDBUndoList::Swap(int From, int Into, const TGetter &Get, const TSetter &Set)
{
    // Into takes the values the fields have now; the records take From's values.
    const TStep source = FSteps.at(From);
    TStep current;
    for (auto record = source.constBegin(); record != source.constEnd(); ++record) {
        QMap<int, QString> &now = current[record.key()];
        for (auto field = record->constBegin(); field != record->constEnd(); ++field) {
            QString value;
            if (!Get(record.key(), field.key(), value))
                break;
            now.insert(field.key(), value);
            Set(record.key(), field.key(), field.value());
        }
    }
    FSteps[Into] = current;
    return source;
}

TDBUndoList::TStep TDBUndoList::Undo(const TGetter &Get, const TSetter &Set)
{
    if (!CanUndo())
        return {};
    // For example, a cell changed from "a" to "b" leaves steps [{x:"a"}, {}] with the cursor at 1.
    // Undo sets "a", stores {x:"b"} in step 1 and moves the cursor to 0. Redo then swaps the two
    // back.
    const TStep changed = Swap(FCursor - 1, FCursor, Get, Set);
    --FCursor;
    return changed;
}

TDBUndoList::TStep TDBUndoList::Redo(const TGetter &Get, const TSetter &Set)
{
    if (!CanRedo())
        return {};
    const TStep changed = Swap(FCursor + 1, FCursor, Get, Set);
    ++FCursor;
    return changed;
}
