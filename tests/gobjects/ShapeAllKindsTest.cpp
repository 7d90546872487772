#include "ImageCompare.h"
#include "ShapeTestSupport.h"
#include "TestSupport.h"

#include "gobjects/TGArc.h"
#include "gobjects/TGFrame.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"

#include <QTemporaryFile>
#include <QTextDocument>

#include <functional>

#include <gtest/gtest.h>

using namespace shapetest;

namespace {

// One object of every kind, laid out side by side.
void AddEveryKind(TGObjectList &list)
{
    auto frame = std::make_unique<TGFrame>();
    frame->SetClientWidth(800);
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

    auto line = std::make_unique<TGPolyLine>();
    line->Points().Add(QPoint(590, 120));
    line->Points().Add(QPoint(620, 40));
    line->Points().Add(QPoint(660, 120));
    line->SetColor(0x00A04000);
    line->SetWidth(3);
    line->SetEndCap(lcArrowAnchor); // the arrow's own settings are not in the record: defaults
    list.Add(std::move(line));

    auto arc = std::make_unique<TGArc>();
    arc->AddPoint(QPoint(690, 120));
    arc->AddPoint(QPoint(790, 40));
    arc->Points().SetItems(1, QPoint(690, 40)); // bent by its control points
    arc->Points().SetItems(2, QPoint(760, 130));
    arc->SetWidth(2);
    arc->SetDashStyle(1);
    list.Add(std::move(arc));
}

// The bytes `write` puts into a device that is not an in-memory buffer.
QByteArray WrittenToFile(const std::function<void(QIODevice &)> &write)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    write(file);
    file.seek(0);
    return file.readAll();
}

} // namespace

// Every kind of object on one map, painted through the list in its order and read
// back from the list's own record: the picture must not change on the way.
TEST(ShapeAllKinds, SideBySideThroughTheListRecord)
{
    FreshStoreWithPicture();
    TGObjectList list;
    AddEveryKind(list);

    const auto paint = [](TGObjectList &l) {
        QImage img = Canvas(820, 170);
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

// A list streams its records through its own writer and reader; the bytes must be
// each object's own record, with or without a data object, into memory or a file,
// and a base's stream operation still covers only its own part of the record.
TEST(ShapeAllKinds, ListRecordIsEveryObjectsOwnRecordOnEveryDevice)
{
    FreshStoreWithPicture();
    TGObjectList list;
    AddEveryKind(list);
    list.Items(1)->SetDataObject(std::make_unique<TGObgectAbstractData>());

    QByteArray expected = QByteArray("GOListFrameStr stream frame:") + testsupport::Hex("09 00 00 00");
    for (int i = 0; i < list.Count(); ++i)
        expected += Record(*list.Items(i));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(list.WriteToStream(out, true), expected.size());
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(WrittenToFile([&](QIODevice &d) { list.WriteToStream(d, true); }), expected);

    for (int i = 0; i < list.Count(); ++i) {
        TAbstractGObject &obj = *list.Items(i);
        QByteArray base;
        QBuffer baseOut(&base);
        baseOut.open(QIODevice::WriteOnly);
        obj.TAbstractGObject::WriteToStream(baseOut);
        EXPECT_TRUE(Record(obj).startsWith(base)) << obj.ClassName().toStdString();
        EXPECT_EQ(base.size(), (obj.DataObject() ? 28 + 4 + 20 + 4 : 0) + 21 + 4 + obj.ClassName().size() + 6 + 4 +
                                   6 + 6 + 4 + 4)
            << obj.ClassName().toStdString();
    }

    // Read back from memory and from a file: the same objects, record for record.
    TGObjectList fromMemory;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(fromMemory.ReadFromStream(in), bytes.size());
    EXPECT_EQ(in.pos(), bytes.size());
    TGObjectList fromFile;
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(bytes);
    file.seek(0);
    EXPECT_EQ(fromFile.ReadFromStream(file), bytes.size());
    for (TGObjectList *back : {&fromMemory, &fromFile}) {
        ASSERT_EQ(back->Count(), list.Count());
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(Record(*back->Items(i)), Record(*list.Items(i))) << list.Items(i)->ClassName().toStdString();
        EXPECT_NE(back->Items(1)->DataObject(), nullptr);
    }
}
