/*
 * Shows a picture from the picture store with a caption and a description, laid out on one of four
 * sides of the picture. The shown texts come either straight from the stored templates or, when
 * the data object offers THostLinkView, from the node's Format. Text sizes are measured once and
 * cached, with -1 meaning unmeasured. The bounds are cached too, and an empty rectangle means they
 * must be rebuilt. Any change that can move the bounds drops both caches through Remeasure, which
 * repaints and reports the old bounds. Loading defers the template expansion to the first paint.
 */
#include "gobjects/TGIconObject.h"

#include "core/TStreamWriter.h"
#include "gobjects/PictureResolving.h"
#include "gobjects/FontRecord.h"
#include "gobjects/GRecordRead.h"
#include "gobjects/RoundEven.h"
#include "gobjects/TCorners.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/THostLinkView.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TextWithShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const TGObjectClassRegistrar<TGIconObject> registrar;

// Room around a measured text block.
constexpr int TextPadWidth = 6;
// Added to each measured block: a caption that measures 40 x 12 becomes 46 x 15.
constexpr int TextPadHeight = 3;
// Corner radius of the selection plate drawn under a selected icon.
constexpr float PlateRadius = 4;

// Single-line text that ends in an ellipsis when it is wider than its rectangle.
TStringFormat IconTextFormat()
{
    TStringFormat format;
    format.NoWrap = true;
    format.Trimming = TStringFormat::stEllipsisCharacter;
    return format;
}

// Width and height of a text block as the icon lays it out; 0 x 0 when empty.
QPoint MeasureBlock(const QString &text, const TFont &font)
{
    if (text.isEmpty())
        return QPoint(0, 0);
    // A trailing blank is measured along with the text, so the block keeps a little room after its
    // last character.
    const QRectF r = MeasureText(text + QLatin1Char(' '), font, QRectF(), TStringFormat());
    return QPoint(RoundEven(r.width()) + TextPadWidth, RoundEven(r.height()) + TextPadHeight);
}

} // namespace

TGIconObject::TGIconObject(TGObjectList *AParent) : TAbstractGObject(AParent), TGPictureUser(this, puIcon)
{
    FFont.SetName(QStringLiteral("Arial"));
    FFont.SetSize(7);
    FFont.SetColor(clWhite);
    FDescriptionFont.SetName(QStringLiteral("Arial"));
    FDescriptionFont.SetSize(6);
    FDescriptionFont.SetColor(clGray);
    FShadowParam.ShowShadow = true;
    FShadowParam.ShadowPosition = 1;
    FShadowParam.ShadowSize = 1;
    FShadowParam.ShadowColor = clBlack;
    FShadowParam.ShadowIntensivity = 25;
    // GetBoundsRect still returns the cached bounds from before the font change, so they serve as
    // the old bounds in the report.
    const auto fontChanged = [this] { Remeasure(GetBoundsRect()); };
    FFont.OnChange = fontChanged;
    FDescriptionFont.OnChange = fontChanged;
}

THostLinkView *TGIconObject::HostLink() const { return dynamic_cast<THostLinkView *>(DataObject()); }

// An unbound icon shows its template as typed; a bound one shows the last expansion.
QString TGIconObject::ShownCaption() const { return HostLink() ? FFormatTitle : FCaption; }

QString TGIconObject::ShownDescription() const { return HostLink() ? FFormatDescription : FDescription; }

void TGIconObject::DropMeasures()
{
    // -1 marks a block as unmeasured; Measure rebuilds both blocks when either is marked.
    FCaptionSize = QPoint(-1, -1);
    FDescriptionSize = QPoint(-1, -1);
}

void TGIconObject::Remeasure(const TRect &OldBounds)
{
    DropMeasures();
    // Invalidate empties the cached bounds, so the report sees the new ones.
    Invalidate();
    // The old bounds are passed for both rectangles.
    BoundsChanged(OldBounds, OldBounds);
}

void TGIconObject::SetCaption(const QString &Value) { SetTemplate(FCaption, Value, FFormatTitle); }

void TGIconObject::SetDescription(const QString &Value) { SetTemplate(FDescription, Value, FFormatDescription); }

void TGIconObject::SetTemplate(QString &Template, const QString &Value, QString &Shown)
{
    // An unchanged template costs nothing: no expansion, no re-measure.
    if (Template == Value)
        return;
    const TRect old = GetBoundsRect();
    Template = Value;
    // Expand re-measures on its own when the shown text changes; the re-measure that follows
    // covers the template change itself.
    Expand(Template, Shown);
    Remeasure(old);
}

void TGIconObject::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    // The GUID is taken before the index is stored, so the two agree and WriteFields can save a
    // GUID for the new index.
    FImageGUID = TGPictureList::Global().IdxToGUID(Value);
    StoreResize(FImageIndex, Value);
}

void TGIconObject::SetTextAreaPosition(TTextAreaPosition Value) { StoreResize(FTextAreaPosition, Value); }

void TGIconObject::SetTextArreaSize(int Value) { StoreRepaint(FTextArreaSize, Value); }

void TGIconObject::SetShowShadow(bool Value) { StoreRepaint(FShadowParam.ShowShadow, Value); }


void TGIconObject::SetPosition(const QPoint &Value)
{
    const QPoint oldPos = FTopLeft;
    const TRect oldBounds = GetBoundsRect();
    // A move keeps the size, so the cached bounds are shifted by the offset rather than dropped
    // and measured again.
    FTopLeft = Value;
    FBoundsRect = FBoundsRect.Offset(Value - oldPos);
    BoundsChanged(TRect(oldPos, oldPos), oldBounds);
}

void TGIconObject::Expand(const QString &Template, QString &Shown)
{
    THostLinkView *link = HostLink();
    // A bound icon formats the template over the node's data; an unbound one shows the template
    // unchanged.
    const QString shown = link ? link->Format(Template) : Template;
    // The same shown text keeps the cached measures and skips the report.
    if (shown == Shown)
        return;
    const TRect old = GetBoundsRect();
    Shown = shown;
    Remeasure(old);
}

void TGIconObject::ExpandTemplates()
{
    Expand(FCaption, FFormatTitle);
    Expand(FDescription, FFormatDescription);
}

void TGIconObject::DoDataChange()
{
    THostLinkView *link = HostLink();
    // Data changes matter only to a bound icon.
    if (!link)
        return;
    ExpandTemplates();
    // The picture is greyed while the node is offline, so a change of online state must repaint
    // even when the texts stay the same.
    if (link->OnLine() != FEnabliedBuf) {
        FEnabliedBuf = link->OnLine();
        Invalidate();
    }
}

void TGIconObject::Invalidate()
{
    // The shadow cache and the cached bounds are dropped together, so the next GetBoundsRect lays
    // the icon out again.
    FShadowParam.DropShadow();
    FBoundsRect = TRect();
    TAbstractGObject::Invalidate();
}

void TGIconObject::InvalidatePictureIDX()
{
    // Another picture may have another size.
    StoreResize(FImageIndex, TGPictureList::Global().GUIDToIdx(FImageGUID));
}

qint64 TGIconObject::WriteFields(TStreamWriter &out)
{
    // A picture the store no longer holds keeps its GUID, so that putting the picture
    // back into the store brings it back on the map.
    TGPictureList &store = TGPictureList::Global();
    // Only an index inside the store refreshes the GUID; an index of -1 or past the end leaves the
    // stored GUID as it was.
    if (FImageIndex >= 0 && FImageIndex < store.Count())
        FImageGUID = store.IdxToGUID(FImageIndex);
    qint64 n = TAbstractGObject::WriteFields(out);
    n += out.Int32(FTopLeft.x());
    n += out.Int32(FTopLeft.y());
    n += out.String(FCaption);
    n += out.String(FDescription);
    n += FontRecord::WriteFontRecord(out, FFont);
    n += FShadowParam.WriteToStream(out);
    n += out.String(FImageGUID);
    // The caption font goes twice; readers apply both.
    n += FontRecord::WriteFontRecord(out, FFont);
    n += FontRecord::WriteFontRecord(out, FDescriptionFont);
    n += out.Byte(FTextAreaPosition);
    return n;
}

qint64 TGIconObject::ReadFields(TStreamReader &In)
{
    const qint64 n = TAbstractGObject::ReadFields(In);
    GRecordRead in(In, ClassName());
    FTopLeft = in.Point();
    FCaption = in.String();
    FDescription = in.String();
    in.Font(FFont);
    in.Shadow(FShadowParam);
    FImageGUID = in.String();
    in.Font(FFont);
    in.Font(FDescriptionFont);
    FTextAreaPosition = TTextAreaPosition(in.Byte());
    // The text area width is not stored.
    FTextArreaSize = DefaultTextArreaSize;
    // The index is looked up from the GUID through PictureResolving::Store(); a GUID it does not
    // know gives whatever index GUIDToIdx returns for one.
    FImageIndex = PictureResolving::Store().GUIDToIdx(FImageGUID);
    if (THostLinkView *link = HostLink())
        FEnabliedBuf = link->OnLine();
    // The node's data may not be ready yet while loading, so the templates are expanded at the
    // first paint instead of here.
    FNeedCalculateFieldUpdate = true;
    DropMeasures();
    FShadowParam.DropShadow();
    // Every cache is dropped because position, fonts, texts and picture have all been replaced.
    FBoundsRect = TRect();
    return n + in.Count();
}

void TGIconObject::Measure()
{
    // Both blocks must be measured before the cache is used; either one at -1 makes both measure
    // again.
    if (FCaptionSize.x() >= 0 && FDescriptionSize.x() >= 0)
        return;
    const QString description = ShownDescription();
    FCaptionSize = MeasureBlock(ShownCaption(), FFont);
    // A caption with no description below it gets room for its shadow. With the defaults,
    // ShadowSize 1 and ShadowPosition 1, that adds 2·1 + 1 = 3 pixels.
    if (FCaptionSize.y() > 0 && description.isEmpty())
        FCaptionSize.ry() += 2 * FShadowParam.ShadowSize + FShadowParam.ShadowPosition;
    FDescriptionSize = MeasureBlock(description, FDescriptionFont);
}

QSize TGIconObject::TextBlock()
{
    Measure();
    // The blocks stack: the width is the wider block and the height is the sum. A caption of 46 x
    // 15 over a description of 30 x 12 gives 46 x 27.
    return QSize(std::max(FCaptionSize.x(), FDescriptionSize.x()), FCaptionSize.y() + FDescriptionSize.y());
}

QSize TGIconObject::PictureSize() const
{
    TGPictureList &store = TGPictureList::Global();
    // An index past the end of the store takes no room at all.
    if (FImageIndex >= store.Count())
        return QSize(0, 0);
    const TRect r = store.GetPicBounds(FImageIndex);
    return QSize(r.Width(), r.Height());
}

TRect TGIconObject::RectForTextWidth(int A)
{
    const QSize pic = PictureSize();
    const QSize text = TextBlock();
    // With the text beside the picture, the widths add up (plus 6) and the height is the taller of
    // the two. With the text above or below, the heights add up and the width is the wider of A
    // and the picture. For example, A = 100, a 32 x 32 picture and a text block 27 high give
    // bounds of 100 x 59.
    if (FTextAreaPosition == taLeft || FTextAreaPosition == taRight)
        return TRect::FromSize(FTopLeft.x(), FTopLeft.y(), A + pic.width() + 6,
                               std::max(text.height(), pic.height()));
    return TRect::FromSize(FTopLeft.x(), FTopLeft.y(), std::max(A, pic.width()), text.height() + pic.height());
}

TRect TGIconObject::GetBoundsRect()
{
    // The bounds are built for the full text area width, not for the measured text, so long texts
    // are cut with an ellipsis rather than widening the icon.
    if (FBoundsRect.IsEmpty())
        FBoundsRect = RectForTextWidth(FTextArreaSize);
    return FBoundsRect;
}

TRect TGIconObject::GetSelectionRect() { return RectForTextWidth(std::min(TextBlock().width(), FTextArreaSize)); }

// The hit area is the selection rectangle, not the full bounds.
bool TGIconObject::PtInObject(const QPoint &Pt)
{
    TRect sel = GetSelectionRect();
    // With the text above or below, the layout centres the picture and the text horizontally, so
    // the selection is moved to the middle as well. For example, bounds 100 wide and a selection
    // 46 wide shift by (100 − 46) / 2 = 27.
    if (FTextAreaPosition != taLeft && FTextAreaPosition != taRight)
        sel = sel.Offset((GetBoundsRect().Width() - sel.Width()) / 2, 0);
    return sel.Contains(Pt);
}

TGIconObject::TLayout TGIconObject::Layout(const TRect &Bounds)
{
    // Laid out from the origin and moved into place: bounds near the ends of the int
    // range (a damaged file) wrap around there instead of overflowing.
    const TRect R(0, 0, Bounds.Width(), Bounds.Height());
    const QSize pic = PictureSize();
    const QSize text = TextBlock();
    // The text is as wide as its measure, up to the text area width.
    const int t = std::min(text.width(), FTextArreaSize);
    const int pw = pic.width(), ph = pic.height(), th = text.height();
    TRect txt, p;
    switch (FTextAreaPosition) {
    case taLeft:
        // The text is centred vertically on the bounds, and the picture follows it after TextGap.
        txt = TRect::FromSize(R.Left, R.Top + R.Height() / 2 - th / 2, t, th);
        p = TRect::FromSize(txt.Right + TextGap, R.Top, pw, ph);
        break;
    case taRight:
        // The text starts after the picture and the gap, and runs to the right edge of the bounds.
        txt = TRect(R.Left + pw + TextGap, R.Top + R.Height() / 2 - th / 2, R.Right, 0);
        txt.Bottom = txt.Top + th;
        p = TRect::FromSize(R.Left, R.Top, pw, ph);
        break;
    case taTop:
        // The text sits above the picture with no gap, and both are centred horizontally.
        txt = TRect::FromSize(R.Left + R.Width() / 2 - t / 2, R.Top, t, th);
        p = TRect::FromSize(R.Left + R.Width() / 2 - pw / 2, R.Top + th, pw, ph);
        break;
    default: // taBottom, and positions of newer files
        // The text sits below the picture after TextGap and reaches down to the bottom of the
        // bounds.
        txt = TRect(R.Left + R.Width() / 2 - t / 2, R.Top + ph + TextGap, 0, R.Bottom);
        txt.Right = txt.Left + t;
        p = TRect::FromSize(R.Left + R.Width() / 2 - pw / 2, R.Top, pw, ph);
        break;
    }
    // The picture rectangle is stretched to reach at least the right and bottom edges of the
    // bounds.
    p.Right = std::max(R.Right, p.Left + pw);
    p.Bottom = std::max(R.Bottom, p.Top + ph);
    return {p.Offset(Bounds.TopLeft()), txt.Offset(Bounds.TopLeft())};
}

void TGIconObject::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    // This runs once after loading: the deferred expansion of the templates.
    if (FNeedCalculateFieldUpdate) {
        ExpandTemplates();
        FNeedCalculateFieldUpdate = false;
    }
    const TRect r = GetOffsetRect(TopLeft);
    const TLayout lay = Layout(r);

    if (FStates.Contains(goSelected)) {
        const TRect sel = GetSelectionRect();
        // The plate starts at whichever of the picture and the text lies further up and left, and
        // takes the size of the selection rectangle. It is one pixel smaller in each direction,
        // and the half-pixel shift keeps its one-pixel outline sharp.
        const QRectF plate(std::min(lay.Picture.Left, lay.Text.Left), std::min(lay.Picture.Top, lay.Text.Top),
                           sel.Width() - 1, sel.Height() - 1);
        ACanvas.save();
        ACanvas.setRenderHint(QPainter::Antialiasing, true);
        ACanvas.translate(0.5, 0.5);
        ACanvas.setBrush(AlphaColor(clHighlight, 128));
        ACanvas.setPen(QPen(AlphaColor(clHighlight, 255), 1));
        ACanvas.drawPath(RoundedPolygonPath(plate, PlateRadius));
        ACanvas.restore();
    }

    TGPictureList &store = TGPictureList::Global();
    if (FImageIndex < store.Count()) {
        THostLinkView *link = HostLink();
        // A bound node that is offline gets a greyed picture; an unbound icon is always drawn
        // normally.
        store.Draw(ACanvas, lay.Picture, link ? !link->OnLine() : false, FImageIndex);
    }

    // Layout has already measured through TextBlock, so this only checks the cache before
    // FCaptionSize is read.
    Measure();
    const TStringFormat format = IconTextFormat();
    // The caption takes its measured height at the top of the text rectangle, and the description
    // fills what is left below it.
    const QRectF caption(lay.Text.Left, lay.Text.Top, lay.Text.Width(), FCaptionSize.y());
    DrawTextWithShadow(ShownCaption(), ACanvas, caption, 255, FShadowParam, format, FFont.Color(), FFont);
    // The description never has a shadow.
    TShadowParam noShadow;
    const QRectF description(lay.Text.Left, caption.bottom(), lay.Text.Width(), lay.Text.Bottom - caption.bottom());
    DrawTextWithShadow(ShownDescription(), ACanvas, description, 255, noShadow, format, FDescriptionFont.Color(),
                       FDescriptionFont);
}
