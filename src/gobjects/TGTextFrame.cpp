#include "gobjects/TGTextFrame.h"

#include "core/StreamIO.h"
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

void TGTextFrame::SetCaption(const QString &Value) { StoreRepaint(FCaption, Value); }
void TGTextFrame::SetStringAlpha(quint8 Value) { StoreRepaint(FStringAlpha, Value); }
void TGTextFrame::SetStringAlignment(qint32 Value) { StoreRepaint(FStringAlignment, Value); }
void TGTextFrame::SetLineAlignment(qint32 Value) { StoreRepaint(FLineAlignment, Value); }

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
