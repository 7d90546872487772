#include "gobjects/TGTextFrame.h"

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
    FClientRect = TRect(0, 0, 100, 100);
    FFont.SetName(QStringLiteral("Times New Roman"));
    FFont.SetSize(14);
    FFont.OnChange = [this] { Invalidate(); };
}

void TGTextFrame::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Invalidate();
}

void TGTextFrame::SetStringAlpha(quint8 Value)
{
    if (FStringAlpha == Value)
        return;
    FStringAlpha = Value;
    Invalidate();
}

void TGTextFrame::SetInt(qint32 &Field, qint32 Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void TGTextFrame::SetStringAlignment(qint32 Value) { SetInt(FStringAlignment, Value); }
void TGTextFrame::SetLineAlignment(qint32 Value) { SetInt(FLineAlignment, Value); }

qint64 TGTextFrame::WriteToStream(QIODevice &Stream)
{
    qint64 n = TGFrame::WriteToStream(Stream);
    n += StreamIO::WriteStreamString(Stream, FCaption);
    n += FontRecord::WriteFontRecord(Stream, FFont);
    n += StreamIO::WriteByte(Stream, FStringAlpha);
    // The vertical alignment comes first.
    n += StreamIO::WriteInt32(Stream, FLineAlignment);
    n += StreamIO::WriteInt32(Stream, FStringAlignment);
    return n;
}

qint64 TGTextFrame::ReadFromStream(QIODevice &Stream)
{
    const qint64 n = TGFrame::ReadFromStream(Stream);
    GRecordRead in(Stream, ClassName());
    FCaption = in.String();
    in.Font(FFont);
    FStringAlpha = in.Byte();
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
    const TRect r = GetOffsetRect(TopLeft).Inflate(-TextInset, -TextInset);
    DrawTextWithShadow(FCaption, ACanvas, QRectF(r.ToQRect()), FStringAlpha, FShadowParam, format, FFont.Color(),
                       FFont);
    PaintHandles(ACanvas, TopLeft);
}
