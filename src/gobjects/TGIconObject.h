#pragma once
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TFont.h"
#include "gobjects/TGPictureUser.h"
#include "gobjects/TShadowedText.h"

class THostLinkView;

// Where an icon's text lies relative to its picture; stored as one byte 0-3.
enum TTextAreaPosition : quint8 { taLeft, taRight, taTop, taBottom };

// The map object that stands for a network node: a picture of the picture store with
// a caption and a description beside it. Bound to a node (its data object offers
// THostLinkView), the texts are templates expanded over the node's live data and the
// picture is greyed while the node does not answer.
class TGIconObject : public TAbstractGObject, public TGPictureUser, public TShadowedText
{
    KORVANE_GCLASS_FIELDS(TGIconObject)
public:
    // Gap between the picture and the text.
    static constexpr int TextGap = 3;
    static constexpr int DefaultTextArreaSize = 100;

    explicit TGIconObject(TGObjectList *AParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QString Description() const { return FDescription; }
    void SetDescription(const QString &Value);
    // Changes to either font re-measure the icon.
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    TFont &DescriptionFont() { return FDescriptionFont; }
    const TFont &DescriptionFont() const { return FDescriptionFont; }
    int ImageIndex() const { return FImageIndex; }
    // Also takes the picture's GUID from the store.
    void SetImageIndex(int Value);
    QString GUID() const { return FImageGUID; }
    TTextAreaPosition TextAreaPosition() const { return FTextAreaPosition; }
    void SetTextAreaPosition(TTextAreaPosition Value);
    int TextArreaSize() const { return FTextArreaSize; }
    void SetTextArreaSize(int Value);
    // The other shadow settings come from TShadowedText.
    void SetShowShadow(bool Value);

    // The texts as shown: expanded over the node's data when bound, else as stored.
    QString ShownCaption() const;
    QString ShownDescription() const;
    // Bounds with the text area narrowed to the text: what the selection covers.
    TRect GetSelectionRect();
    void InvalidatePictureIDX() override;

    QPoint GetPosition() const override { return FTopLeft; }
    void SetPosition(const QPoint &Value) override;
    void DoDataChange() override;
    void Invalidate() override;
    TRect GetBoundsRect() override;
    bool PtInObject(const QPoint &Pt) override;
    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;
    void MouseDown(TMouseButton, TShiftState, int, int) override {}
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;

private:
    void ShadowChanged() override { Invalidate(); }
    struct TLayout
    {
        TRect Picture;
        TRect Text;
    };

    THostLinkView *HostLink() const;
    QSize PictureSize() const;
    // The measured caption and description blocks (cached); 0 x 0 for empty texts.
    void Measure();
    QSize TextBlock();
    // The bounds for a text area of width A.
    TRect RectForTextWidth(int A);
    TLayout Layout(const TRect &Bounds);
    void DropMeasures();
    // After a change that can move the bounds: re-measure, repaint, report.
    void Remeasure(const TRect &OldBounds);
    // A caption or description template and the text shown for it.
    void SetTemplate(QString &Template, const QString &Value, QString &Shown);
    void Expand(const QString &Template, QString &Shown);
    void ExpandTemplates();

    QPoint FTopLeft;
    QString FCaption;
    QString FDescription;
    TFont FFont;
    TFont FDescriptionFont;
    TRect FBoundsRect;
    QString FImageGUID;
    int FTextArreaSize = DefaultTextArreaSize;
    QPoint FCaptionSize{-1, -1};
    QPoint FDescriptionSize{-1, -1};
    TTextAreaPosition FTextAreaPosition = taBottom;
    int FImageIndex = -1;
    bool FEnabliedBuf = true;
    QString FFormatDescription;
    QString FFormatTitle;
    bool FNeedCalculateFieldUpdate = false;
};
