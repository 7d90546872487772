/*
 * Paints a frame with text laid out inside its panel, and streams the text settings after the
 * frame's own fields. The setters only repaint: the text never changes the bounds, which come from
 * the client rectangle. ReadFields must take the fields in the order WriteFields puts them:
 * caption, font record, alpha, line alignment, then string alignment. Painting goes frame, text,
 * then handles.
 */
#include "gobjects/TGTextFrame.h"

#include "core/TStreamWriter.h"
#include "gobjects/FontRecord.h"
#include "gobjects/GRecordRead.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TextWithShadow.h"

#include <QPainter>

namespace {
const TGObjectClassRegistrar<TGTextFrame> registrar;
}

TGTextFrame::TGTextFrame(TGObjectList *AParent) : TGFrame(AParent)
{
    // A new text frame starts 100 by 100, larger than the base default.
    FClientRect = TRect(0, 0, 100, 100);
    FFont.SetName(QStringLiteral("Times New Roman"));
    FFont.SetSize(14);
    // A font change only repaints, because the frame's size does not depend on its text.
    FFont.OnChange = [this] { Invalidate(); };
}

void TGTextFrame::SetCaption(const QString &Value) { StoreRepaint(FCaption, Value); }
void TGTextFrame::SetStringAlpha(quint8 Value) { StoreRepaint(FStringAlpha, Value); }
void TGTextFrame::SetStringAlignment(qint32 Value) { StoreRepaint(FStringAlignment, Value); }
void TGTextFrame::SetLineAlignment(qint32 Value) { StoreRepaint(FLineAlignment, Value); }

qint64 TGTextFrame::WriteFields(TStreamWriter &Out)
{
    qint64 n = TGFrame::WriteFields(Out);
    n += Out.String(FCaption);
    n += FontRecord::WriteFontRecord(Out, FFont);
    n += Out.Byte(FStringAlpha);
    // The vertical alignment comes first.
    n += Out.Int32(FLineAlignment);
    n += Out.Int32(FStringAlignment);
    return n;
}

qint64 TGTextFrame::ReadFields(TStreamReader &In)
{
    const qint64 n = TGFrame::ReadFields(In);
    // The total returned is the frame's byte count plus what in counted for this class's fields.
    GRecordRead in(In, ClassName());
    FCaption = in.String();
    in.Font(FFont);
    FStringAlpha = in.Byte();
    // The line alignment is read before the string alignment to match the write order; swapping
    // them would exchange the two axes of every saved frame.
    FLineAlignment = in.Int32();
    FStringAlignment = in.Int32();
    return n + in.Count();
}

void TGTextFrame::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    PaintFrame(ACanvas, TopLeft);
    TStringFormat format;
    format.Alignment = FStringAlignment;
    format.LineAlignment = FLineAlignment;
    format.Trimming = TStringFormat::stEllipsisWord;
    // Inflate with -TextInset shrinks each side, so an inset of n takes 2n from the width and from
    // the height.
    const TRect r = GetOffsetRect(TopLeft).Inflate(-TextInset, -TextInset);
    // FShadowParam is never changed in this class and keeps ShowShadow false.
    DrawTextWithShadow(FCaption, ACanvas, QRectF(r.ToQRect()), FStringAlpha, FShadowParam, format, FFont.Color(),
                       FFont);
    // The handles come last so they lie over the text.
    PaintHandles(ACanvas, TopLeft);
}
