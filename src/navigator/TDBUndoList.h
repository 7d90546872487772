#pragma once
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

// The navigator's undo history. Each step keeps, per record and field, the value the
// field had before the edits of one action (one cell, or one paste or clear of many
// cells); undo and redo swap values with the neighbouring step.
class TDBUndoList
{
public:
    using TStep = QMap<QString, QMap<int, QString>>; // record name → field → value
    // Reads a field into Value; false when the record no longer exists.
    using TGetter = std::function<bool(const QString &Name, int Field, QString &Value)>;
    using TSetter = std::function<void(const QString &Name, int Field, const QString &Value)>;

    TDBUndoList() { Clear(); }

    // One empty step, the cursor on it.
    void Clear();
    // Notes a field's value before an edit (the first note of a field in a step wins).
    void Record(const QString &Name, int Field, const QString &Before);
    bool StepEmpty() const { return FSteps.at(FCursor).isEmpty(); }
    // Ends the current action: later steps go, an empty step follows.
    void CloseStep();
    bool CanUndo() const { return FCursor >= 1; }
    bool CanRedo() const { return FCursor + 1 < FSteps.size(); }
    // Both return the records and fields they changed.
    TStep Undo(const TGetter &Get, const TSetter &Set);
    TStep Redo(const TGetter &Get, const TSetter &Set);
    int Cursor() const { return FCursor; }
    int StepCount() const { return FSteps.size(); }

private:
    TStep Swap(int From, int Into, const TGetter &Get, const TSetter &Set);

    QVector<TStep> FSteps;
    int FCursor = 0;
};
