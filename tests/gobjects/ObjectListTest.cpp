/*
 * Stream and ownership tests for TGObjectList, built on the recording test classes. The fixture
 * registers the test classes before each test, and its helpers add boxes, write a list to bytes
 * while checking the returned count, and append from bytes, turning an EKorvaneError into its
 * message. The tests cover the list's byte layout, a write that leaves states out, append versus
 * replace on reading, damaged streams, extracting and moving items, and bounds notices.
 */
#include "ObjectBaseTestClasses.h"
#include "TestSupport.h"

#include "core/EKorvaneError.h"

#include <QBuffer>
#include <gtest/gtest.h>

using testsupport::Hex;
using testsupport::ToHex;

namespace {

class ObjectList : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }

    // The list takes ownership through the unique_ptr; the raw pointer returned stays valid only
    // while the box is in the list.
    static TTestBox *AddBox(TGObjectList &list, const TRect &r)
    {
        auto *box = new TTestBox;
        box->FRect = r;
        list.Add(std::unique_ptr<TAbstractGObject>(box));
        return box;
    }
    static QByteArray Write(TGObjectList &list, bool withState)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const qint64 n = list.WriteToStream(buffer, withState);
        // The count WriteToStream returns has to match the bytes actually written.
        EXPECT_EQ(n, bytes.size());
        return bytes;
    }
    // Appends from the bytes; returns the error message, or empty.
    static QString Append(TGObjectList &list, QByteArray bytes, qint64 *read = nullptr)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            const qint64 n = list.AppendFromStream(buffer);
            if (read)
                *read = n;
        } catch (const EKorvaneError &e) {
            return e.Message();
        }
        return QString();
    }
};

// A list stream opens with this mark and then a four-byte item count, as the empty-list test
// shows.
const QByteArray ListMark("GOListFrameStr stream frame:");

} // namespace

TEST_F(ObjectList, EmptyListIsMarkAndZeroCount)
{
    TGObjectList list;
    EXPECT_EQ(ToHex(Write(list, true)), ToHex(ListMark + Hex("00 00 00 00")));
}

TEST_F(ObjectList, WriteWithoutStatesKeepsTheObjectsStates)
{
    TRecordingList list;
    TTestBox *box = AddBox(list, TRect(1, 1, 5, 5));
    box->SetStates({goSelected, goFocused});
    // Drops the notices from SetStates so the later check sees only those the writes would cause.
    list.StateEvents.clear();

    const QByteArray without = Write(list, false);
    const QByteArray with = Write(list, true);
    // Field 8 of the record: the states, just before the data flag and the rectangle.
    const qsizetype statesAt = without.size() - 16 - 4 - 4;
    EXPECT_EQ(without.mid(statesAt, 4), Hex("00 00 00 00"));
    EXPECT_EQ(with.mid(statesAt, 4), Hex("03 00 00 00"));
    // Writing without states changes only the bytes, not the object: its states and the list's
    // notices are untouched.
    EXPECT_EQ(box->States(), TGObjectStates({goSelected, goFocused}));
    EXPECT_TRUE(list.StateEvents.empty());
}

TEST_F(ObjectList, ReadKeepsOrderAndAppendAdds)
{
    TGObjectList source;
    for (int i = 0; i < 3; ++i)
        AddBox(source, TRect(i, i, i + 10, i + 10));
    source.Items(1)->SetDataObject(std::make_unique<TTestData>());
    const QByteArray bytes = Write(source, true);

    TGObjectList target;
    // A box already in the target shows that appending keeps existing items, so the three read
    // boxes land at indices 1 to 3.
    AddBox(target, TRect(99, 99, 100, 100));
    qint64 read = 0;
    EXPECT_EQ(Append(target, bytes, &read), QString());
    EXPECT_EQ(read, bytes.size());
    ASSERT_EQ(target.Count(), 4);
    for (int i = 0; i < 3; ++i) {
        auto *box = dynamic_cast<TTestBox *>(target.Items(i + 1));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->FRect.Left, i);
        EXPECT_EQ(box->Parent(), &target);
    }
    // The data object set on source item 1 arrives on target item 2, one place later because of
    // the box that was already there.
    EXPECT_NE(target.Items(2)->DataObject(), nullptr);

    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // ReadFromStream replaces the contents rather than appending, so the count drops from 4 to 3.
    target.ReadFromStream(buffer);
    EXPECT_EQ(target.Count(), 3);
}

TEST_F(ObjectList, DamagedListsStopWithAMessage)
{
    TGObjectList source;
    AddBox(source, TRect(0, 0, 1, 1));
    AddBox(source, TRect(0, 0, 2, 2));
    const QByteArray good = Write(source, true);
    // Start of the second object's record; the case offsets below are taken from here.
    const qsizetype second = good.lastIndexOf("GObject stream frame:");

    QByteArray badMark = good;
    badMark[0] = 'g';
    QByteArray unknownSecond = good;
    // The 21-character object mark is followed by 4 bytes, and the 8-character class name starts
    // at offset 25; it is overwritten with an unregistered name of the same length.
    unknownSecond.replace(second + 25, 8, "TFuture1");
    QByteArray countTooLarge = good;
    // The count field directly follows the list mark.
    countTooLarge.replace(ListMark.size(), 4, Hex("FF FF FF 7F"));

    struct Case { const char *what; QByteArray bytes; QString message; int kept; } cases[] = {
        {"list mark", badMark, QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTGObjectList.ReadFromStream"), 0},
        {"unknown class", unknownSecond, QStringLiteral("Класс TFuture1 не зарегистрирован."), 1},
        {"count past the end", countTooLarge, QStringLiteral("Класс  не зарегистрирован."), 2},
        {"cut inside a class name", good.left(second + 30), QStringLiteral("Класс TTest не зарегистрирован."), 1},
        {"cut after the class name", good.left(second + 40),
         QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTTestBox.ReadFromStream"), 1},
    };
    for (const auto &c : cases) {
        TGObjectList list;
        EXPECT_EQ(Append(list, c.bytes), c.message) << c.what;
        EXPECT_EQ(list.Count(), c.kept) << c.what;
        // A huge count must not reserve room up front; the capacity stays small even when the
        // count claims far more items.
        EXPECT_LT(list.Capacity(), 1000) << c.what;
    }

    TGObjectList list;
    // A negative count reads no items and is not an error.
    EXPECT_EQ(Append(list, ListMark + Hex("F6 FF FF FF")), QString()) << "negative count reads nothing";
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ObjectList, OwnershipOfItems)
{
    TRecordingList list;
    TTestBox *a = AddBox(list, TRect());
    TTestBox *b = AddBox(list, TRect());
    TTestBox *c = AddBox(list, TRect());
    EXPECT_EQ(a->Parent(), &list);

    // Extract hands ownership to the caller and clears the object's parent.
    std::unique_ptr<TAbstractGObject> taken = list.Extract(b);
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(list.Count(), 2);

    // After the extraction the order is a, c; moving index 1 to 0 makes it c, a.
    list.Move(1, 0);
    EXPECT_EQ(list.Items(0), c);
    EXPECT_EQ(list.Remove(a), 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.IndexOf(a), -1);
    // An index past the end gives nullptr instead of failing.
    EXPECT_EQ(list.Items(5), nullptr);

    // An extracted object no longer reports to the list it left.
    list.StateEvents.clear();
    b->SetStates({goSelected});
    EXPECT_TRUE(list.StateEvents.empty());
}

TEST_F(ObjectList, MovingAnObjectReportsItsOldBounds)
{
    TRecordingList list;
    TTestBox *box = AddBox(list, TRect(0, 0, 10, 10));
    // The box reports its old rectangle to the list, which records it in OldBounds.
    box->SetPosition(QPoint(5, 5));
    ASSERT_EQ(list.OldBounds.size(), 1u);
    EXPECT_EQ(list.OldBounds[0], TRect(0, 0, 10, 10));
    EXPECT_EQ(box->GetBoundsRect(), TRect(5, 5, 15, 15));
}
