/*
 * Checks the base graphic object: the layout of its stream record, creation through the class
 * registry, and the messages for damaged records. It also covers edit snapshots, state notices to
 * the owning list, data-object ownership, text measuring, and the wrapping and clamping rules for
 * rectangles and rounding. SetUp registers TTestBox and TTestData before each test, so
 * CreateFromStreeam and FindClass can find them. WriteRecord, ReadError and CreateError wrap a
 * byte array in a QBuffer, so records are written and read in memory.
 */
#include "ObjectBaseTestClasses.h"
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "gobjects/RoundEven.h"
#include "gobjects/TFont.h"

#include <QBuffer>
#include <climits>
#include <limits>
#include <gtest/gtest.h>

using testsupport::Hex;
using testsupport::ToHex;

namespace {

class ObjectBase : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }
};

QByteArray WriteRecord(TAbstractGObject &obj)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // WriteToStream returns the count of bytes written, which must equal the buffer size because
    // the buffer started empty.
    const qint64 n = obj.WriteToStream(buffer);
    EXPECT_EQ(n, bytes.size());
    return bytes;
}

// The message an object read from these bytes fails with, or empty.
QString ReadError(TAbstractGObject &obj, QByteArray bytes)
{
    // bytes is taken by value, so the buffer reads a private copy.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        // Only EKorvaneError is caught; any other exception escapes and fails the test.
        obj.ReadFromStream(buffer);
    } catch (const EKorvaneError &e) {
        return e.Message();
    }
    return QString();
}

QString CreateError(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        qint64 btRd = 0;
        // Creates through the registry with no parent; the object and byte count are dropped,
        // since only the failure message matters.
        TAbstractGObject::CreateFromStreeam(buffer, nullptr, btRd);
    } catch (const EKorvaneError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST_F(ObjectBase, RecordLayout)
{
    TTestBox box;
    box.SetMenu(QStringLiteral("m"));
    box.SetGroupID(7);
    box.SetLink(QStringLiteral("L"));
    box.SetStates({goSelected, goEditorMode});
    box.FRect = TRect(1, 2, 3, 4);
    // The record starts with a text mark and the class name behind a four-byte length (8 for
    // TTestBox), then the streamed fields; the last four ints are FRect 1, 2, 3, 4.
    const QByteArray expected = QByteArray("GObject stream frame:") + Hex("08 00 00 00") + "TTestBox" +
                                Hex("04 00 00 00 FF FE 6D 00  07 00 00 00  02 00 00 00 FF FE"
                                    "04 00 00 00 FF FE 4C 00  01 04 00 00  00 00 00 00"
                                    "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00");
    // Compared as hex text, so a mismatch prints readable bytes.
    EXPECT_EQ(ToHex(WriteRecord(box)), ToHex(expected));
}

TEST_F(ObjectBase, RecordWithDataRoundTripsThroughRegistry)
{
    TTestBox box;
    box.SetMenu(QStringLiteral("Меню"));
    box.SetGroupID(-3);
    box.SetHint(QStringLiteral("{\\rtf1 $(Name)}"));
    box.SetLink(QStringLiteral("cmd=ping"));
    box.SetStates({goHot});
    box.FRect = TRect(-5, 6, 70, 80);
    auto data = std::make_unique<TTestData>();
    data->SetName(QStringLiteral("узел"));
    data->FValue = 42;
    box.SetDataObject(std::move(data));
    const QByteArray bytes = WriteRecord(box);
    // The data record: mark, class name, name length and windows-1251 name, own field.
    EXPECT_TRUE(bytes.contains(QByteArray("GODataFrameStr stream frame:") + Hex("09 00 00 00") + "TTestData" +
                               Hex("04 00 00 00 F3 E7 E5 EB 2A 00 00 00")));

    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TGObjectList list;
    qint64 btRd = 0;
    // btRd receives the count of bytes consumed, which must cover the whole record.
    std::unique_ptr<TAbstractGObject> obj = TAbstractGObject::CreateFromStreeam(buffer, &list, btRd);
    EXPECT_EQ(btRd, bytes.size());
    auto *read = dynamic_cast<TTestBox *>(obj.get());
    ASSERT_NE(read, nullptr);
    // The created object takes the list passed in as its parent, and its data object takes the
    // box.
    EXPECT_EQ(read->Parent(), &list);
    EXPECT_EQ(read->Menu(), box.Menu());
    EXPECT_EQ(read->GroupID(), -3);
    EXPECT_EQ(read->Hint(), box.Hint());
    EXPECT_EQ(read->Link(), box.Link());
    EXPECT_EQ(read->States(), TGObjectStates({goHot}));
    EXPECT_EQ(read->FRect, box.FRect);
    auto *readData = dynamic_cast<TTestData *>(read->DataObject());
    ASSERT_NE(readData, nullptr);
    EXPECT_EQ(readData->Parent(), read);
    EXPECT_EQ(readData->Name(), QStringLiteral("узел"));
    EXPECT_EQ(readData->FValue, 42);
    // Reading attaches the data object once, so the box sees exactly one data change.
    EXPECT_EQ(read->FDataChanges, 1);
}

TEST_F(ObjectBase, DamagedRecordsFailWithTheirMessages)
{
    TTestBox box;
    box.SetDataObject(std::make_unique<TTestData>());
    const QByteArray good = WriteRecord(box);
    // Offset of the data record's mark, used to spoil its first letter.
    const qsizetype dataAt = good.indexOf("GODataFrameStr");

    QByteArray badMark = good;
    // Index 3 falls inside the leading 'GObject stream frame:' mark.
    badMark[3] = 'x';
    QByteArray otherCase = good;
    otherCase.replace("TTestBox", "TTESTBOX");
    QByteArray badDataMark = good;
    badDataMark[dataAt] = 'g';
    QByteArray otherData = good;
    otherData.replace("TTestData", "TNextData");
    QByteArray dataNameTooLong = good;
    // The default data name is empty, so its length is zero; FF FF FF 7F is INT_MAX little-endian,
    // far beyond the record's end.
    dataNameTooLong.replace(Hex("09 00 00 00") + "TTestData" + Hex("00 00 00 00"),
                            Hex("09 00 00 00") + "TTestData" + Hex("FF FF FF 7F"));

    // Each message is compared character for character, as the reader produces it.
    struct Case { const char *what; QByteArray bytes; QString message; } cases[] = {
        {"mark", badMark, QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTTestBox.ReadFromStream")},
        {"cut in the mark", good.left(10), QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTTestBox.ReadFromStream")},
        {"class letter case", otherCase,
         QStringLiteral("Несоответсвее класса в потоке TTESTBOX исходному классу TTestBox.ReadFromStream")},
        {"data mark", badDataMark, QStringLiteral("Класс gODataFrameStr stream frame:не зарегистрирован.")},
        {"data class", otherData, QStringLiteral("Класс TNextDataне зарегистрирован.")},
        {"data name length", dataNameTooLong,
         QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTTestData.ReadFromStream")},
    };
    for (const auto &c : cases) {
        TTestBox target;
        // Each case gets a fresh target, so nothing from an earlier failure carries over.
        EXPECT_EQ(ReadError(target, c.bytes), c.message) << c.what;
    }
}

TEST_F(ObjectBase, CreateFromStreamNamesTheUnknownClass)
{
    TTestBox box;
    QByteArray newer = WriteRecord(box);
    newer.replace("TTestBox", "TNewGObj");
    EXPECT_EQ(CreateError(newer), QStringLiteral("Класс TNewGObj не зарегистрирован."));
    // The registry finds the name in any letter case; the record then fails the exact check.
    QByteArray upper = WriteRecord(box);
    upper.replace("TTestBox", "TTESTBOX");
    EXPECT_EQ(CreateError(upper),
              QStringLiteral("Несоответсвее класса в потоке TTESTBOX исходному классу TTestBox.ReadFromStream"));
    // An empty stream yields an empty class name, shown between the two spaces of the message.
    EXPECT_EQ(CreateError(QByteArray()), QStringLiteral("Класс  не зарегистрирован."));
}

TEST_F(ObjectBase, ClassNameOfStreamLeavesThePosition)
{
    TTestBox box;
    const QByteArray record = WriteRecord(box);
    // A name length of 1000 (E8 03) with 1000 letters after it; at most 255 of them are returned.
    QByteArray longName = QByteArray("GObject stream frame:") + Hex("E8 03 00 00") + QByteArray(1000, 'N');
    struct Case { QByteArray bytes; QByteArray name; } cases[] = {
        {QByteArray("xx") + record, "TTestBox"},
        {QByteArray("xxnot a record at all, just text"), "not a record at all, "},
        {QByteArray("xxGObject"), "GObject"},
        {QByteArray("xx"), ""},
        {QByteArray("xx") + longName, QByteArray(255, 'N')},
    };
    for (auto &c : cases) {
        QBuffer buffer(&c.bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(2);
        EXPECT_EQ(TAbstractGObject::ClassNameOfStream(buffer), c.name);
        // Whatever was read, the position goes back to where it was.
        EXPECT_EQ(buffer.pos(), 2);
    }
}

TEST_F(ObjectBase, ObjectInRectExcludesRightAndBottomEdges)
{
    TTestBox box;
    box.FRect = TRect(10, 10, 30, 20);
    // Right and bottom edges are exclusive: the query must reach 31 and 21 to hold a box ending at
    // 30, 20, and a query starting at 11 misses the box's left column.
    EXPECT_FALSE(box.ObjectInRect(TRect(10, 10, 30, 20)));
    EXPECT_TRUE(box.ObjectInRect(TRect(10, 10, 31, 21)));
    EXPECT_FALSE(box.ObjectInRect(TRect(11, 10, 31, 21)));
    EXPECT_TRUE(box.PtInObject(QPoint(10, 10)));
    // x = 30 is the exclusive right edge, so it is outside.
    EXPECT_FALSE(box.PtInObject(QPoint(30, 15)));
    // GetOffsetRect moves the 20 x 10 rectangle so its top-left lies at the given point.
    EXPECT_EQ(box.GetOffsetRect(QPoint(0, 5)), TRect(0, 5, 20, 15));
}

TEST_F(ObjectBase, CancelEditRestoresTheStreamedFields)
{
    TRecordingList list;
    auto *box = new TTestBox;
    list.Add(std::unique_ptr<TAbstractGObject>(box));
    box->SetHint(QStringLiteral("before"));
    // StartEdit snapshots the streamed fields and sets goEditing.
    box->StartEdit();
    EXPECT_TRUE(box->States().Contains(goEditing));
    box->SetPosition(QPoint(100, 100));
    box->SetHint(QStringLiteral("after"));
    box->StartEdit(); // already editing: the first snapshot stays
    box->CancelEdit();
    // The default 20 x 10 rectangle at the origin comes back, so the move made while editing was
    // undone.
    EXPECT_EQ(box->FRect, TRect(0, 0, 20, 10));
    EXPECT_EQ(box->Hint(), QStringLiteral("before"));
    EXPECT_FALSE(box->States().Contains(goEditing));

    // Without a snapshot a cancel only clears the flag.
    box->SetPosition(QPoint(5, 5));
    // goEditing set directly has no snapshot behind it.
    box->SetStates({goEditing, goSelected});
    box->CancelEdit();
    EXPECT_EQ(box->States(), TGObjectStates({goSelected}));
    EXPECT_EQ(box->FRect.TopLeft(), QPoint(5, 5));
}

TEST_F(ObjectBase, CancelEditDropsADataObjectAttachedSince)
{
    TTestBox box;
    box.StartEdit();
    box.SetDataObject(std::make_unique<TTestData>());
    box.CancelEdit();
    // A data object attached after StartEdit is dropped on cancel, because the snapshot had none.
    EXPECT_EQ(box.DataObject(), nullptr);
}

TEST_F(ObjectBase, StatesReachTheOwningList)
{
    TRecordingList list;
    auto *box = new TTestBox;
    list.Add(std::unique_ptr<TAbstractGObject>(box));
    box->SetStates({goSelected});
    box->SetStates({goSelected}); // unchanged: no notification
    box->Invalidate();
    box->MouseEnter();
    box->SetStates(box->States() + goHot);
    box->MouseLeave();
    // Five events: the first selection, Invalidate, MouseEnter, the added goHot, and MouseLeave.
    // After MouseLeave the states are back to selected plus needing repaint.
    ASSERT_EQ(list.StateEvents.size(), 5u);
    EXPECT_EQ(list.StateEvents[1].Now, TGObjectStates({goSelected, goNeedRepaint}));
    EXPECT_EQ(list.StateEvents[4].Now, TGObjectStates({goSelected, goNeedRepaint}));
    list.StateEvents.clear();
    list.Delete(0); // freeing deselects first
    ASSERT_EQ(list.StateEvents.size(), 1u);
    EXPECT_EQ(list.StateEvents[0].Old, TGObjectStates({goSelected, goNeedRepaint}));
    EXPECT_TRUE(list.StateEvents[0].Now.IsEmpty());
}

TEST_F(ObjectBase, DataObjectParentAndChanges)
{
    TTestBox box;
    auto data = std::make_unique<TTestData>();
    TTestData *raw = data.get();
    box.SetDataObject(std::move(data));
    EXPECT_EQ(raw->Parent(), &box);
    EXPECT_EQ(box.FDataChanges, 1);
    raw->SetName(QStringLiteral("n"));
    EXPECT_EQ(box.FDataChanges, 2);
    // Extracting hands ownership back to the caller and clears the links in both directions.
    std::unique_ptr<TGObgectAbstractData> taken = box.ExtractDataObject();
    EXPECT_EQ(taken.get(), raw);
    EXPECT_EQ(box.DataObject(), nullptr);
    EXPECT_EQ(raw->Parent(), nullptr);
}

TEST_F(ObjectBase, MapObjectClassesAreRegistered)
{
    // Each built-in class name must resolve and create an object that reports the same ClassName.
    for (const char *name : {"TAbstractGObject", "TGPolyLine", "TGIconObject", "TGPictureObject", "TGTextObject",
                             "TGShape", "TGFrame", "TGTextFrame", "TGRTFFrame", "TGArc"}) {
        const TAbstractGObject::TGObjectClass *cls = TAbstractGObject::FindClass(QString::fromLatin1(name));
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->Create(nullptr)->ClassName(), QString::fromLatin1(name));
    }

    // Lookups ignore letter case, and a data class is not found among the object classes.
    EXPECT_NE(TAbstractGObject::FindClass(QStringLiteral("tabstractgobject")), nullptr);
    EXPECT_NE(TGObgectAbstractData::FindClass(QStringLiteral("TGObgectAbstractData")), nullptr);
    EXPECT_EQ(TAbstractGObject::FindClass(QStringLiteral("TGObgectAbstractData")), nullptr);
}

TEST_F(ObjectBase, TextMeasuresOnlyWithAFont)
{
    TTestBox box;
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(10);
    // Without a font both measurements return 0; the casts pick the TFont and QFont overloads.
    EXPECT_EQ(box.TextRWidth(QStringLiteral("abc"), static_cast<const TFont *>(nullptr)), 0);
    EXPECT_EQ(box.TextRHeight(QStringLiteral("abc"), static_cast<const QFont *>(nullptr)), 0);
    const int narrow = box.TextRWidth(QStringLiteral("i"), &font);
    const int wide = box.TextRWidth(QStringLiteral("WWWW"), &font);
    EXPECT_GT(narrow, 0);
    // Four W must measure more than three times one i, a loose check of proportional measuring.
    EXPECT_GT(wide, 3 * narrow);
    EXPECT_GT(box.TextRHeight(QStringLiteral("abc"), &font), 8);
}

TEST_F(ObjectBase, RectArithmeticWrapsLikeThe32BitOriginal)
{
    // Coordinates from a damaged file must not overflow.
    const TRect far(INT_MIN, 0, INT_MAX, 10);
    // INT_MAX - INT_MIN wraps in 32 bits to -1.
    EXPECT_EQ(far.Width(), -1);
    // INT_MIN - 3 wraps round to INT_MAX - 2.
    EXPECT_EQ(far.Offset(-3, 0).Left, INT_MAX - 2);
    EXPECT_EQ(far.Inflate(1, 0).Right, INT_MIN);
    EXPECT_TRUE(TRect(5, 5, 5, 9).IsEmpty());
    // FromSize takes a width and height: 1 + 3 and 2 + 4 give right 4 and bottom 6.
    EXPECT_EQ(TRect::FromSize(1, 2, 3, 4), TRect(1, 2, 4, 6));
}

// Sizes and places from a damaged file reach the painter only within the int range:
// a measured size past it stops at its end instead of turning negative, and a
// rectangle whose far edge lies past it ends there.
TEST_F(ObjectBase, ExtremeValuesStopAtTheEndsOfTheIntRange)
{
    // Halves go to the even neighbour; values past the int range and infinity stop at INT_MAX or
    // INT_MIN; NaN gives 0.
    struct Rounding { double value; int expected; } roundings[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {3e9, INT_MAX}, {-3e9, INT_MIN}, {1e300, INT_MAX},
        {std::numeric_limits<double>::infinity(), INT_MAX}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Rounding &r : roundings)
        EXPECT_EQ(RoundEven(r.value), r.expected) << r.value;

    // QRect's bottom-right is inclusive, one less than TRect's exclusive edge: (1, 2, 4, 6)
    // becomes 3 x 4. A far edge that wrapped past INT_MAX stops at INT_MAX; a right edge left of
    // the left edge still just loses one.
    struct Conversion { TRect rect; QRect expected; } conversions[] = {
        {TRect(1, 2, 4, 6), QRect(1, 2, 3, 4)},
        {TRect(INT_MAX - 5, 0, INT_MIN + 5, 10), QRect(QPoint(INT_MAX - 5, 0), QPoint(INT_MAX, 9))},
        {TRect(5, 5, 0, 9), QRect(QPoint(5, 5), QPoint(4, 8))},
        {TRect(-10, INT_MAX - 1, 10, INT_MIN + 1), QRect(QPoint(-10, INT_MAX - 1), QPoint(9, INT_MAX))},
    };
    for (const Conversion &c : conversions) {
        const QRect r = c.rect.ToQRect();
        EXPECT_EQ(r.topLeft(), c.expected.topLeft());
        EXPECT_EQ(r.bottomRight(), c.expected.bottomRight());
    }
    // A QRectF reaching past the int range rounds to a rectangle whose right edge stops at
    // INT_MAX.
    EXPECT_EQ(RoundEven(QRectF(1e10, 0.5, 1e10, 1.5)).right(), INT_MAX);
}
