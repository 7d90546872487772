#include "ImageCompare.h"
#include "ShapeTestSupport.h"

#include "gobjects/TGFrame.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace shapetest;

// Every kind of object on one map, painted through the list in its order and read
// back from the list's own record: the picture must not change on the way.
TEST(ShapeAllKinds, SideBySideThroughTheListRecord)
{
    FreshStoreWithPicture();
    TGObjectList list;

    auto frame = std::make_unique<TGFrame>();
    frame->SetClientWidth(600);
    frame->SetClientHeight(150);
    frame->SetPosition(QPoint(5, 5));
    list.Add(std::move(frame));

    auto icon = std::make_unique<TGIconObject>();
    icon->SetImageIndex(0);
    icon->SetCaption(QStringLiteral("Шлюз"));
    icon->SetDescription(QStringLiteral("10.0.0.1"));
    icon->SetPosition(QPoint(20, 30));
    list.Add(std::move(icon));

    auto label = std::make_unique<TGTextObject>();
    label->SetCaption(QStringLiteral("Офис"));
    label->SetTextAlpha(255);
    label->SetPosition(QPoint(125, 40));
    list.Add(std::move(label));

    auto shape = std::make_unique<TGShape>();
    shape->SetForm(sfHexagon);
    shape->SetFillColor(0x0060C0F0);
    shape->SetClientWidth(70);
    shape->SetClientHeight(60);
    shape->SetPosition(QPoint(220, 30));
    list.Add(std::move(shape));

    auto text = std::make_unique<TGTextFrame>();
    text->SetCaption(QStringLiteral("Заметка"));
    text->SetPosition(QPoint(300, 25));
    list.Add(std::move(text));

    auto rtf = std::make_unique<TGRTFFrame>();
    rtf->SetClientWidth(100);
    rtf->SetClientHeight(100);
    rtf->RTF()->setHtml(QStringLiteral("<b>RTF</b> <i>текст</i>"));
    rtf->SetPosition(QPoint(400, 25));
    list.Add(std::move(rtf));

    auto picture = std::make_unique<TGPictureObject>();
    picture->SetImageIndex(0);
    picture->SetPosition(QPoint(520, 40));
    list.Add(std::move(picture));

    const auto paint = [](TGObjectList &l) {
        QImage img = Canvas(620, 170);
        QPainter p(&img);
        for (int i = 0; i < l.Count(); ++i)
            l.Items(i)->Paint(p);
        return img;
    };
    const QImage img = paint(list);
    EXPECT_TRUE(testsupport::MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("all_kinds")));

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    list.WriteToStream(out, true);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TGObjectList back;
    EXPECT_EQ(back.ReadFromStream(in), bytes.size());
    ASSERT_EQ(back.Count(), list.Count());
    EXPECT_EQ(paint(back), img);
}
