#include "gobjects/TextWithShadow.h"

#include "gobjects/RoundEven.h"
#include "gobjects/ShadowImage.h"
#include "gobjects/TFont.h"
#include "gobjects/TShadowParam.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TTextBlock.h"

#include <QHashFunctions>
#include <QPainter>

#include <optional>
#include <unordered_map>

namespace {

// What decides how a text is laid out: the text, the font as drawn, the size of the
// layout rectangle and the format. Not its place, nor its colour.
struct TBlockKey
{
    QString Text;
    QString Face;
    int Height = 0;
    int Style = 0;
    double Width = 0;
    double LayoutHeight = 0;
    TStringFormat Format;

    bool operator==(const TBlockKey &o) const
    {
        return Height == o.Height && Style == o.Style && Width == o.Width && LayoutHeight == o.LayoutHeight
               && Format.Alignment == o.Format.Alignment && Format.LineAlignment == o.Format.LineAlignment
               && Format.NoWrap == o.Format.NoWrap && Format.Vertical == o.Format.Vertical
               && Format.RightToLeft == o.Format.RightToLeft && Format.Trimming == o.Format.Trimming
               && Text == o.Text && Face == o.Face;
    }
};

struct TBlockKeyHash
{
    size_t operator()(const TBlockKey &k) const
    {
        return qHashMulti(0, k.Text, k.Face, k.Height, k.Style, k.Width, k.LayoutHeight, k.Format.Alignment,
                          k.Format.LineAlignment, k.Format.Trimming,
                          int(k.Format.NoWrap) | int(k.Format.Vertical) << 1 | int(k.Format.RightToLeft) << 2);
    }
};

// Laying a text out costs more than drawing it: a map painted again (a scroll, a
// state change, a preview) finds its texts laid out already. Each thread that paints
// keeps its own cache, in two generations: texts are laid out into the young one, a
// text found in the old one moves to the young one, and a full young generation
// becomes the old one. The generation left behind is freed a few blocks per block
// added to the young one, so no single paint pays for freeing tens of thousands.
class TBlockCache
{
public:
    static constexpr size_t GenerationSize = 1 << 15;
    static constexpr int FreedPerBlockAdded = 4;

    template <class TMake>
    TTextBlock &Find(TBlockKey &&key, TMake &&make)
    {
        if (auto at = FYoung.find(key); at != FYoung.end())
            return at->second;
        for (int i = 0; i < FreedPerBlockAdded && !FDying.empty(); ++i)
            FDying.erase(FDying.begin());
        if (auto node = FOld.extract(key))
            return FYoung.insert(std::move(node)).position->second;
        if (FYoung.size() >= GenerationSize) {
            FDying.clear(); // empty by now: the young generation grew by more than it holds
            std::swap(FDying, FOld);
            std::swap(FOld, FYoung);
        }
        return FYoung.emplace(std::move(key), make()).first->second;
    }

private:
    using TBlocks = std::unordered_map<TBlockKey, TTextBlock, TBlockKeyHash>;
    TBlocks FYoung;
    TBlocks FOld;
    TBlocks FDying;
};

// The Qt font of a font record, made only when a text has to be laid out or its
// shadow made: a text found laid out needs none.
class TLazyQFont
{
public:
    explicit TLazyQFont(const TFont &font) : FFont(font) {}
    const QFont &Get()
    {
        if (!FQFont)
            FQFont = FFont.ToQFont();
        return *FQFont;
    }

private:
    const TFont &FFont;
    std::optional<QFont> FQFont;
};

const TTextBlock &LaidOut(const QString &text, const TFont &font, TLazyQFont &qfont, const QRectF &layout,
                          const TStringFormat &format)
{
    thread_local TBlockCache blocks;
    TBlockKey key{text,
                  font.Name(),
                  font.Height(),
                  int(font.Bold()) | int(font.Italic()) << 1 | int(font.Underline()) << 2 | int(font.StrikeOut()) << 3,
                  layout.width(),
                  layout.height(),
                  format};
    TTextBlock &block = blocks.Find(std::move(key), [&] {
        return TTextBlock(text, qfont.Get(), QRectF(QPointF(), layout.size()), format);
    });
    block.MoveTo(layout.topLeft());
    return block;
}

} // namespace

QRectF MeasureText(const QString &text, const TFont &font, const QRectF &layout,
                   const TStringFormat &format)
{
    return TTextBlock(text, font.ToQFont(), layout, format).BoundingRect();
}

void DrawTextWithShadow(const QString &text, QPainter &canvas, const QRectF &rect,
                        quint8 alpha, TShadowParam &shadowParam,
                        const TStringFormat &stringFormat, TColor color, const TFont &font)
{
    QRectF target = rect;
    if (stringFormat.Vertical)
        target.translate(-3, 0);
    QRectF layout(target.x(), target.y(), target.width() - 2, target.height());
    if (layout.width() <= 1 || layout.height() <= 1)
        return;

    TLazyQFont qfont(font);
    // Horizontal text is drawn in the very layout it is measured in: laid out once.
    const TTextBlock *block = stringFormat.Vertical ? nullptr : &LaidOut(text, font, qfont, layout, stringFormat);
    if (shadowParam.ShowShadow) {
        const int grow = shadowParam.ShadowSize;
        const int shift = shadowParam.ShadowPosition + shadowParam.ShadowSize;
        // Whole pixels, grown and moved in floating point: a text near the ends of the
        // int range (a damaged file) cannot overflow.
        const QRectF measured = block ? block->BoundingRect()
                                      : TTextBlock(text, qfont.Get(), layout, stringFormat).BoundingRect();
        const QPointF topLeft(double(RoundEven(measured.x())) - grow + shift,
                              double(RoundEven(measured.y())) - grow + shift);
        const QSize size(RoundEven(measured.width()) + 2 * grow, RoundEven(measured.height()) + 2 * grow);
        if (shadowParam.Shadow.isNull() && qint64(size.width()) * size.height() <= MaxTextShadowPixels)
            shadowParam.Shadow = ShadowImage::MakeShadowImage(
                text, qfont.Get(), stringFormat, size, shadowParam.ShadowSize,
                shadowParam.ShadowColor, shadowParam.ShadowIntensivity);
        if (!shadowParam.Shadow.isNull())
            canvas.drawImage(topLeft, shadowParam.Shadow);
    }

    if (block) {
        block->Draw(canvas, AlphaColor(color, alpha));
        return;
    }
    TStringFormat format = stringFormat;
    format.RightToLeft = true;
    layout.translate(2, 0);
    TTextBlock(text, qfont.Get(), layout, format).Draw(canvas, AlphaColor(color, alpha));
}
