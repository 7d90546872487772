/*
 * Checks window placement. SaveWindowPos must store a form's geometry as a binary value under the
 * FormsPositions subkey, named after the form's class without its namespace unless a name is
 * given. LoadWindowPos must restore it through a fresh Registry on the same folder. A missing or
 * unreadable record must centre the form on the primary screen, and save failures must raise
 * EKorvaneError with a fixed message.
 */
#include "core/EKorvaneError.h"
#include "core/TSConf.h"
#include "platform/Registry.h"
#include "widgets/WindowPlacement.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace korvanetest {
// Q_OBJECT gives the form its own class name; the moc include at the end of the file builds its
// meta-object.
class TPlacedForm : public QWidget
{
    Q_OBJECT
};
} // namespace korvanetest

namespace {

const QString kPositions = kWndPosKey + QStringLiteral("\\FormsPositions");

QRect ScreenArea() { return QGuiApplication::primaryScreen()->geometry(); }

} // namespace

TEST(WindowPlacement, SavedPlacementIsRestoredUnderTheClassName)
{
    QTemporaryDir dir;
    Registry store(dir.path());
    korvanetest::TPlacedForm saved;
    saved.setGeometry(40, 50, 320, 200);
    SaveWindowPos(&saved, kWndPosKey, QString(), &store);
    EXPECT_EQ(store.ValueNames(kPositions), QStringList{QStringLiteral("TPlacedForm")});
    EXPECT_EQ(store.Type(kPositions, QStringLiteral("TPlacedForm")), Registry::ValueType::Binary);

    Registry reopened(dir.path());
    korvanetest::TPlacedForm restored;
    restored.resize(100, 100);
    // The key here ends in a backslash while the save used none; the same record must still be
    // found.
    LoadWindowPos(&restored, kWndPosKey + u'\\', QString(), &reopened);
    EXPECT_EQ(restored.geometry(), QRect(40, 50, 320, 200));

    // An explicit value name is used as given.
    SaveWindowPos(&saved, kWndPosKey, QStringLiteral("Other"), &store);
    EXPECT_EQ(store.ValueNames(kPositions).last(), QStringLiteral("Other"));
}

TEST(WindowPlacement, MissingOrRefusedPlacementCentres)
{
    QTemporaryDir dir;
    Registry store(dir.path());
    // A binary value that is not a geometry record must be handled like a missing one.
    store.WriteBinary(kPositions, QStringLiteral("Refused"), QByteArray("not a geometry record"));
    for (const QString &name : {QStringLiteral("NeverSaved"), QStringLiteral("Refused")}) {
        QWidget form;
        form.setGeometry(0, 0, 301, 151);
        LoadWindowPos(&form, kWndPosKey, name, &store);
        const QRect area = ScreenArea();
        // Centring uses integer division: on a 1920x1080 screen at the origin, (1920 - 301) / 2 =
        // 809 and (1080 - 151) / 2 = 464.
        EXPECT_EQ(form.pos(), QPoint(area.left() + (area.width() - 301) / 2, area.top() + (area.height() - 151) / 2))
            << name.toStdString();
    }
}

TEST(WindowPlacement, SaveErrors)
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The store's root is an ordinary file, so no key can be created below it.
    Registry unwritable(notAFolder);
    QWidget form;
    try {
        SaveWindowPos(&form, kWndPosKey, QString(), &unwritable);
        ADD_FAILURE() << "no error";
    } catch (const EKorvaneError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(
            "SaveWindowPos: Невозможно создать ключ в реестре для сохранения параметров отображения формы."));
    }
    try {
        // The store is still unwritable here, yet the null-form message is expected, so the form
        // must be checked before any key is created.
        SaveWindowPos(nullptr, kWndPosKey, QString(), &unwritable);
        ADD_FAILURE() << "no error";
    } catch (const EKorvaneError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SaveWindowPos: Невозможно получит параметры отображения формы."));
    }
}

#include "WindowPlacementTest.moc"
