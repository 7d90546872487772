#include "gobjects/TGRTFFrame.h"

#include "core/TStreamWriter.h"
#include "core/AnsiCodec.h"
#include "gobjects/FontFamilies.h"
#include "gobjects/SystemColorPalette.h"
#include "gobjects/GRecordRead.h"
#include "platform/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPalette>
#include <QTextDocument>

namespace {

const TGObjectClassRegistrar<TGRTFFrame> registrar;

// Documents are laid out for this device, so that the text looks the same whatever
// screen the program runs on (the maps were drawn at 96 DPI).
QPaintDevice &LayoutDevice()
{
    static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

} // namespace

TGRTFFrame::TGRTFFrame(TGObjectList *AParent) : TGFrame(AParent), FRTF(std::make_unique<QTextDocument>())
{
    FFiilAlpha = 255;
    FRTF->setDocumentMargin(0);
    FRTF->setDefaultFont(QFont(ResolveFaceName(QStringLiteral("Arial")), 10));
    FRTF->documentLayout()->setPaintDevice(&LayoutDevice());
    QObject::connect(FRTF.get(), &QTextDocument::contentsChanged, FRTF.get(), [this] { Render(); });
    Render();
}

TGRTFFrame::~TGRTFFrame()
{
    // The document outlives this body; a signal from its own destruction must not
    // reach a frame that is half gone.
    QObject::disconnect(FRTF.get(), nullptr, FRTF.get(), nullptr);
}

void TGRTFFrame::Render()
{
    const TRect area = GetBoundsRect().Inflate(-BorderWidth, -BorderWidth);
    if (!Cacheable(area)) {
        FRTFimg = QImage();
    } else {
        if (FRTFimg.size() != QSize(area.Width(), area.Height()))
            FRTFimg = QImage(area.Width(), area.Height(), QImage::Format_ARGB32_Premultiplied);
        FRTFimg.fill(Qt::white);
        FRTF->setTextWidth(area.Width());
        QPainter p(&FRTFimg);
        // Text without a colour of its own takes the map's text colour, not that of
        // the interface around it (white on a dark desktop).
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = SystemColorPalette();
        context.clip = QRectF(0, 0, area.Width(), area.Height());
        p.setClipRect(context.clip);
        FRTF->documentLayout()->draw(&p, context);
    }
    Invalidate();
}

void TGRTFFrame::BoundsChanged(const TRect &First, const TRect &OldBounds)
{
    Render();
    TGFrame::BoundsChanged(First, OldBounds);
}

qint64 TGRTFFrame::WriteFields(TStreamWriter &Out)
{
    qint64 n = TGFrame::WriteFields(Out);
    n += Out.String(AnsiCodec::FromAnsi(Rtf::Write(*FRTF)));
    return n;
}

qint64 TGRTFFrame::ReadFields(TStreamReader &In)
{
    const qint64 n = TGFrame::ReadFields(In);
    GRecordRead in(In, ClassName());
    // Rich-edit RTF is 7-bit text, 8-bit bytes came in as the ANSI code page; what a
    // damaged record holds beyond that is kept as \uN rather than turned into '?'.
    // Text that is not RTF shows as it is rather than not at all, less what no
    // document can hold (a lone surrogate half, controls), so that it writes back
    // and reads again unchanged.
    Rtf::LoadText(in.String(), *FRTF);
    Render();
    return n + in.Count();
}

void TGRTFFrame::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    PaintFrame(ACanvas, TopLeft);
    if (!FRTFimg.isNull())
        ACanvas.drawImage(GetOffsetRect(TopLeft).Inflate(-BorderWidth, -BorderWidth).TopLeft(), FRTFimg);
    PaintHandles(ACanvas, TopLeft);
}
