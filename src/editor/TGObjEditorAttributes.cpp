// Attributes of the selected objects as the style controls set them: line, fill,
// shadow and text looks, each with the undo granularity users know from the toolbars.
#include "editor/TGObjEditor.h"

#include "gobjects/RoundEven.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"

#include <QtGlobal>

#include <vector>

namespace {

// One attribute: which objects it concerns, whether the new value would change an
// object, and how to store it.
struct TAttribute
{
    // Whether storing the new value would change this object, judged only by reading it; Set is
    // called only after Differs returned true, so Set may assume the object is of a class Differs
    // accepted.
    std::function<bool(TAbstractGObject *)> Differs; // false also for other classes
    std::function<void(TAbstractGObject *)> Set;
};

// dynamic_cast yields null both for objects of other classes and for a null Obj, so every class
// test below doubles as a null check.
template <class T>
T *As(TAbstractGObject *Obj)
{
    return dynamic_cast<T *>(Obj);
}

// The font the font controls edit on this object, or null.
TFont *FontOf(TAbstractGObject *Obj, bool IconDescription)
{
    // Texts come first, then text frames, then icons; the first class that matches decides which
    // font is returned.
    if (auto *t = As<TGTextObject>(Obj))
        return &t->Font();
    if (auto *f = As<TGTextFrame>(Obj))
        return &f->Font();
    // Icons keep two fonts; IconDescription picks the description font, otherwise the main one.
    if (auto *i = As<TGIconObject>(Obj))
        return IconDescription ? &i->DescriptionFont() : &i->Font();
    return nullptr;
}

// A font attribute: Get reads it from a font, Put writes it.
template <class V, class Get, class Put>
TAttribute FontAttribute(bool IconDescription, V Value, Get get, Put put)
{
    // The value is compared with !(a == b) so that V needs only operator==, which both QString and
    // the scalar font values have.
    return {[=](TAbstractGObject *o) {
                const TFont *f = FontOf(o, IconDescription);
                return f && !(get(*f) == Value);
            },
            [=](TAbstractGObject *o) { put(*FontOf(o, IconDescription), Value); }};
}

// A shadow attribute of texts and icons (the two keep the same shadow record).
template <class Get, class Put>
TAttribute ShadowAttribute(Get get, Put put)
{
    // Get and Put are generic lambdas called with either a TGTextObject or a TGIconObject; any
    // other class reports no difference and Set does nothing for it.
    return {[=](TAbstractGObject *o) {
                if (auto *t = As<TGTextObject>(o))
                    return get(*t);
                if (auto *i = As<TGIconObject>(o))
                    return get(*i);
                return false;
            },
            [=](TAbstractGObject *o) {
                if (auto *t = As<TGTextObject>(o))
                    put(*t);
                else if (auto *i = As<TGIconObject>(o))
                    put(*i);
            }};
}

} // namespace

// The two undo granularities: every changed object its own step, or one step for all
// of them. Objects the new value would not change are left out, and nothing is
// recorded when none would change.
namespace {

// Differs is tested for each object in turn, and each changed object gets its own
// DoBeforeChanged/DoAfterChanged pair: three selected lines with a new colour and one already
// matching give three undo steps.
void ApplyEach(TGObjEditor &Ed, const std::vector<TAbstractGObject *> &Objs, const TAttribute &A)
{
    for (TAbstractGObject *obj : Objs) {
        if (!A.Differs(obj))
            continue;
        Ed.DoBeforeChanged();
        A.Set(obj);
        Ed.DoAfterChanged();
    }
}

// Every object is tested before any is changed, so one bracket covers exactly the objects that
// differ; an empty selection or one where nothing differs records no step at all.
void ApplyAll(TGObjEditor &Ed, const std::vector<TAbstractGObject *> &Objs, const TAttribute &A)
{
    std::vector<TAbstractGObject *> changed;
    for (TAbstractGObject *obj : Objs)
        if (A.Differs(obj))
            changed.push_back(obj);
    if (changed.empty())
        return;
    Ed.DoBeforeChanged();
    for (TAbstractGObject *obj : changed)
        A.Set(obj);
    Ed.DoAfterChanged();
}

} // namespace

// Lines are tested before shapes, and only objects that are neither reach the font branch, where
// the colour goes to the text colour of texts, frames or icons (the description font with
// IconDescription).
void TGObjEditor::SetSelectionLineColor(TColor Value, bool IconDescription)
{
    ApplyEach(*this, SelectedObjects(),
              {[=](TAbstractGObject *o) {
                   if (auto *l = As<TGPolyLine>(o))
                       return l->Color() != Value;
                   if (auto *s = As<TGShape>(o))
                       return s->LineColor() != Value;
                   const TFont *f = FontOf(o, IconDescription);
                   return f && f->Color() != Value;
               },
               [=](TAbstractGObject *o) {
                   // The final else is reached only for objects whose Differs found a font, so
                   // FontOf cannot be null here.
                   if (auto *l = As<TGPolyLine>(o))
                       l->SetColor(Value);
                   else if (auto *s = As<TGShape>(o))
                       s->SetLineColor(Value);
                   else
                       FontOf(o, IconDescription)->SetColor(Value);
               }});
}

void TGObjEditor::SetSelectionLineWidth(double Value)
{
    // The width is rounded and then clamped to 0..255, so the quint8 cast for shapes never wraps:
    // a rounded 300 becomes 255 and a rounded -2 becomes 0.
    const int w = qBound(0, RoundEven(Value), 255);
    ApplyAll(*this, SelectedObjects(),
             {[=](TAbstractGObject *o) {
                  if (auto *l = As<TGPolyLine>(o))
                      return l->Width() != w;
                  if (auto *s = As<TGShape>(o))
                      return s->LineWidth() != w;
                  return false;
              },
              [=](TAbstractGObject *o) {
                  // The else branch can assume a shape, since Differs returns false for every
                  // class other than lines and shapes.
                  if (auto *l = As<TGPolyLine>(o))
                      l->SetWidth(w);
                  else
                      As<TGShape>(o)->SetLineWidth(quint8(w));
              }});
}

namespace {

// A line-only attribute: Differs is false for every other class, so Put always receives a valid
// TGPolyLine.
template <class Get, class Put>
TAttribute LineAttribute(Get get, Put put)
{
    return {[=](TAbstractGObject *o) {
                auto *l = As<TGPolyLine>(o);
                return l && get(*l);
            },
            [=](TAbstractGObject *o) { put(*As<TGPolyLine>(o)); }};
}

} // namespace

void TGObjEditor::SetSelectionStartCap(int Value)
{
    // Caps are recorded per changed line, so each line takes its own undo step.
    ApplyEach(*this, SelectedObjects(),
              LineAttribute([=](TGPolyLine &l) { return l.StartCap() != Value; },
                            [=](TGPolyLine &l) { l.SetStartCap(Value); }));
}

void TGObjEditor::SetSelectionEndCap(int Value)
{
    ApplyEach(*this, SelectedObjects(),
              LineAttribute([=](TGPolyLine &l) { return l.EndCap() != Value; },
                            [=](TGPolyLine &l) { l.SetEndCap(Value); }));
}

void TGObjEditor::SetSelectionDashStyle(int Value)
{
    ApplyEach(*this, SelectedObjects(),
              LineAttribute([=](TGPolyLine &l) { return l.DashStyle() != Value; },
                            [=](TGPolyLine &l) { l.SetDashStyle(Value); }));
}

void TGObjEditor::SetSelectionArrow(double Width, double Height, bool Fill)
{
    // Unlike the line width, the arrow size is rounded but not clamped.
    const int w = RoundEven(Width), h = RoundEven(Height);
    ApplyAll(*this, SelectedObjects(),
             LineAttribute(
                 [=](TGPolyLine &l) { return l.ArrowWidth() != w || l.ArrowHeight() != h || l.ArrowFill() != Fill; },
                 [=](TGPolyLine &l) {
                     l.SetArrowWidth(w);
                     l.SetArrowHeight(h);
                     l.SetArrowFill(Fill);
                 }));
}

// Each class keeps its own alpha field (Transparent, LineAlpha, TextAlpha, StringAlpha); all
// changed objects share one bracket, which an open caller bracket can absorb during a slider drag.
void TGObjEditor::SetSelectionLineAlpha(quint8 Value)
{
    ApplyAll(*this, SelectedObjects(),
             {[=](TAbstractGObject *o) {
                  if (auto *l = As<TGPolyLine>(o))
                      return l->Transparent() != Value;
                  if (auto *s = As<TGShape>(o))
                      return s->LineAlpha() != Value;
                  if (auto *t = As<TGTextObject>(o))
                      return t->TextAlpha() != Value;
                  if (auto *f = As<TGTextFrame>(o))
                      return f->StringAlpha() != Value;
                  return false;
              },
              [=](TAbstractGObject *o) {
                  if (auto *l = As<TGPolyLine>(o))
                      l->SetTransparent(Value);
                  else if (auto *s = As<TGShape>(o))
                      s->SetLineAlpha(Value);
                  else if (auto *t = As<TGTextObject>(o))
                      t->SetTextAlpha(Value);
                  else
                      As<TGTextFrame>(o)->SetStringAlpha(Value);
              }});
}

// Fill colour concerns only shapes and text frames; each changed one records its own undo step.
void TGObjEditor::SetSelectionFillColor(TColor Value)
{
    ApplyEach(*this, SelectedObjects(),
              {[=](TAbstractGObject *o) {
                   if (auto *s = As<TGShape>(o))
                       return s->FillColor() != Value;
                   if (auto *f = As<TGTextFrame>(o))
                       return f->FillColor() != Value;
                   return false;
               },
               [=](TAbstractGObject *o) {
                   if (auto *s = As<TGShape>(o))
                       s->SetFillColor(Value);
                   else
                       As<TGTextFrame>(o)->SetFillColor(Value);
               }});
}

// Same classes as the fill colour, but as one step for the whole selection.
void TGObjEditor::SetSelectionFillAlpha(quint8 Value)
{
    ApplyAll(*this, SelectedObjects(),
             {[=](TAbstractGObject *o) {
                  if (auto *s = As<TGShape>(o))
                      return s->FillAlpha() != Value;
                  if (auto *f = As<TGTextFrame>(o))
                      return f->FillAlpha() != Value;
                  return false;
              },
              [=](TAbstractGObject *o) {
                  if (auto *s = As<TGShape>(o))
                      s->SetFillAlpha(Value);
                  else
                      As<TGTextFrame>(o)->SetFillAlpha(Value);
              }});
}

// "No colour" hides the shadow but keeps the colour it had, so that switching the
// shadow back on shows a real colour.
void TGObjEditor::SetSelectionShadowColor(TColor Value)
{
    // show is false only for clNone: an object showing a red shadow then differs because its
    // shadow is on, and Set turns it off without touching the red; a later blue value turns it on
    // and stores blue.
    const bool show = Value != clNone;
    TAttribute shadow = ShadowAttribute(
        [=](auto &o) { return o.ShowShadow() != show || (show && o.SdowColor() != Value); },
        [=](auto &o) {
            if (show)
                o.SetSdowColor(Value);
            o.SetShowShadow(show);
        });
    ApplyEach(*this, SelectedObjects(),
              {[=](TAbstractGObject *o) {
                   // Pictures have no shadow record; their frame is shown or hidden by the same
                   // colour choice.
                   if (auto *p = As<TGPictureObject>(o))
                       return p->ShowFrame() != show;
                   return shadow.Differs(o);
               },
               [=](TAbstractGObject *o) {
                   if (auto *p = As<TGPictureObject>(o))
                       p->SetShowFrame(show);
                   else
                       shadow.Set(o);
               }});
}

void TGObjEditor::SetSelectionShowShadow(bool Value)
{
    // Texts and icons toggle their shadow, and pictures their frame, with one undo step per
    // changed object.
    TAttribute shadow = ShadowAttribute([=](auto &o) { return o.ShowShadow() != Value; },
                                        [=](auto &o) { o.SetShowShadow(Value); });
    ApplyEach(*this, SelectedObjects(),
              {[=](TAbstractGObject *o) {
                   if (auto *p = As<TGPictureObject>(o))
                       return p->ShowFrame() != Value;
                   return shadow.Differs(o);
               },
               [=](TAbstractGObject *o) {
                   if (auto *p = As<TGPictureObject>(o))
                       p->SetShowFrame(Value);
                   else
                       shadow.Set(o);
               }});
}

void TGObjEditor::SetSelectionShadowIntensity(quint8 Value)
{
    // Intensity applies only to texts and icons; pictures are left out because ShadowAttribute
    // accepts only those two classes.
    ApplyEach(*this, SelectedObjects(),
              ShadowAttribute([=](auto &o) { return o.ShadowIntensivity() != Value; },
                              [=](auto &o) { o.SetShadowIntensivity(Value); }));
}

void TGObjEditor::SetSelectionFontName(const QString &Value, bool IconDescription)
{
    // FontOf decides which font is changed, so icons change Font or DescriptionFont depending on
    // IconDescription.
    ApplyAll(*this, SelectedObjects(),
             FontAttribute(IconDescription, Value, [](const TFont &f) { return f.Name(); },
                           [](TFont &f, const QString &v) { f.SetName(v); }));
}

void TGObjEditor::SetSelectionFontSize(int Value, bool IconDescription)
{
    // A size of zero or below is refused before any object is tested, so no undo step is recorded
    // for it.
    if (Value <= 0)
        return;
    ApplyAll(*this, SelectedObjects(),
             FontAttribute(IconDescription, Value, [](const TFont &f) { return f.Size(); },
                           [](TFont &f, int v) { f.SetSize(v); }));
}

void TGObjEditor::SetSelectionFontStyle(TFontStyle Style, bool Value, bool IconDescription)
{
    // Get and put map one style flag onto the matching TFont accessor, so one FontAttribute serves
    // all four styles.
    const auto get = [Style](const TFont &f) {
        switch (Style) {
        case fsBold:
            return f.Bold();
        case fsItalic:
            return f.Italic();
        case fsUnderline:
            return f.Underline();
        case fsStrikeOut:
            return f.StrikeOut();
        }
        // The switch has no default, so this return keeps every path of the lambda returning a
        // value.
        return false;
    };
    const auto put = [Style](TFont &f, bool v) {
        switch (Style) {
        case fsBold:
            f.SetBold(v);
            break;
        case fsItalic:
            f.SetItalic(v);
            break;
        case fsUnderline:
            f.SetUnderline(v);
            break;
        case fsStrikeOut:
            f.SetStrikeOut(v);
            break;
        }
    };
    ApplyAll(*this, SelectedObjects(), FontAttribute(IconDescription, Value, get, put));
}

void TGObjEditor::SetSelectionTextVertical(bool Value)
{
    // Only plain text objects have a vertical setting; text frames and icons are left out.
    ApplyAll(*this, SelectedObjects(),
             {[=](TAbstractGObject *o) {
                  auto *t = As<TGTextObject>(o);
                  return t && t->Vertical() != Value;
              },
              [=](TAbstractGObject *o) { As<TGTextObject>(o)->SetVertical(Value); }});
}

void TGObjEditor::SetSelectionParagraphAlignment(qint32 Value)
{
    // Only text frames take a paragraph alignment.
    ApplyAll(*this, SelectedObjects(),
             {[=](TAbstractGObject *o) {
                  auto *f = As<TGTextFrame>(o);
                  return f && f->StringAlignment() != Value;
              },
              [=](TAbstractGObject *o) { As<TGTextFrame>(o)->SetStringAlignment(Value); }});
}

void TGObjEditor::SetSelectionTextAreaPosition(int Value)
{
    // Values from taLeft to taBottom inclusive are taken; anything else returns before the cast,
    // so no out-of-range TTextAreaPosition reaches an icon.
    if (Value < taLeft || Value > taBottom)
        return;
    const auto pos = TTextAreaPosition(Value);
    ApplyAll(*this, SelectedObjects(),
             {[=](TAbstractGObject *o) {
                  auto *i = As<TGIconObject>(o);
                  return i && i->TextAreaPosition() != pos;
              },
              [=](TAbstractGObject *o) { As<TGIconObject>(o)->SetTextAreaPosition(pos); }});
}

// A picture already at its own size still counts: the command has no cheap way to
// tell, and one undo step that restores the same size does no harm.
void TGObjEditor::SelectionImagesTo100()
{
    // Differs is true for every picture, so one undo step is recorded whenever at least one
    // picture is selected, even if all are already at full size.
    ApplyAll(*this, SelectedObjects(),
             {[](TAbstractGObject *o) { return As<TGPictureObject>(o) != nullptr; },
              [](TAbstractGObject *o) { As<TGPictureObject>(o)->ScaleTo100(); }});
}
