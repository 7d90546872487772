// Points of the focused line or arc, as the edit-mode context menu changes them.
#include "editor/TGObjEditor.h"

#include "gobjects/TGPolyLine.h"

TGPolyLine *TGObjEditor::FocusedLine() const
{
    return dynamic_cast<TGPolyLine *>(FFocusedObject);
}

void TGObjEditor::LineAddPoint()
{
    TGPolyLine *line = FocusedLine();
    if (!line)
        return;
    DoBeforeChanged();
    const TRect old = line->GetBoundsRect();
    // An arc inserts a whole section (its own AddPoint); a plain line one vertex.
    line->AddPoint(FHotPoint);
    line->BoundsChanged(old, old);
    DoAfterChanged();
    RepaintObjects();
}

void TGObjEditor::LineRemovePoint(int MinPoints)
{
    TGPolyLine *line = FocusedLine();
    if (!line)
        return;
    if (line->Points().Count() < MinPoints) {
        DeleteSelected();
        return;
    }
    // A press that fell on no vertex, or a vertex index the line no longer has, removes
    // nothing (an arc falls back to the segment under the press by itself).
    const bool isArc = line->ClassName() == QLatin1String("TGArc");
    if (line->HotPoint() >= line->Points().Count())
        line->SetHotPoint(-1);
    if (line->HotPoint() < 0 && !(isArc && line->HotLine() >= 0))
        return;
    DoBeforeChanged();
    line->DeleteHotPoint();
    DoAfterChanged();
    RepaintObjects();
}
