/*
 * Tests the updater's parts one by one: size text, version-file parsing and comparison, file-name
 * checks, release-note pictures and Ed25519 signatures through libsodium. It then drives the
 * update dialog against a LocalHttpServer. The fixture makes a fresh key pair and stores the
 * public half in the settings. It points the dialog at the local server and serves a package that
 * each test pairs with a signed version file.
 */
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include "core/TSConf.h"
#include "updater/SizeText.h"
#include "updater/TOnLineUpdaterDlg.h"
#include "updater/TReleaseNotesView.h"
#include "updater/UpdateSignature.h"
#include "updater/UpdateVersionFile.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

// These markers, at the start of a line, mark the value fields of a version file. Each test pairs
// each marker with the field it fills.
const char kVersionTag[] = "{7734C7FF-FDE6-4E97-962D-C451AD95404C}";
const char kDigTag[] = "{BCC865CC-1E4B-47DD-B175-DCC97B10DEF4}";
const char kUrlTag[] = "{7A3B647D-B5DA-446B-8A3B-C62660BACA67}";
const char kNameTag[] = "{41FD66FB-1818-49DF-8BC5-D314B840B28D}";
const char kHashTag[] = "{5F0C2B7E-8A41-4C3D-9E6B-2D7A1F4C8B90}";

// ---------------------------------------------------------------------------------
// Pieces

TEST(UpdaterSizeText, UnitsAndTenths)
{
    const struct
    {
        qint64 Bytes;
        const char *Text;
    } cases[] = {
        {0, "0 б"},
        {1024, "1024 б"},
        {1025, "1,0 кб"},
        {1536, "1,5 кб"},
        {1048576, "1024 кб"},
        {1536000, "1,4 Мб"},
        {3LL << 20, "3 Мб"},
        {1073741824, "1024 Мб"},
        {(5LL << 30) + (1LL << 29), "5,5 Гб"},
    };
    // Units step up only above 1024 of the smaller unit, so 1024 stays "1024 б" and 1025 gives
    // "1,0 кб". Tenths use a comma and are cut, not rounded: 1536000 B is about 1.46 MiB and shows
    // as "1,4 Мб". A whole value drops them, as in "3 Мб".
    for (const auto &c : cases)
        EXPECT_EQ(SizeText(c.Bytes), QString::fromUtf8(c.Text)) << c.Bytes;
}

TEST(UpdaterVersionFile, TagsAreTakenOutAndTheRestAreNotes)
{
    // The second version-marker line checks that the first occurrence of a marker wins. Lines with
    // markers are dropped from Notes, and the CRLF endings of the other lines come out as LF.
    const QString text = QStringLiteral("<p>Новое:</p>\r\n%1Korvane v1.1\r\n%2https://x/k.deb\r\n<ul><li>a</li></ul>\r\n"
                                        "%3k.deb\r\n%4abc\r\n%5%6\r\n%1later line loses\r\n")
                             .arg(kVersionTag, kUrlTag, kNameTag, kHashTag, kDigTag, "1.1.0.00.00");
    const TUpdateVersionFile file = TUpdateVersionFile::Parse(text);
    EXPECT_EQ(file.NewVersion, QStringLiteral("Korvane v1.1"));
    EXPECT_EQ(file.NewVersionDig, QStringLiteral("1.1.0.00.00"));
    EXPECT_EQ(file.DlUrl, QStringLiteral("https://x/k.deb"));
    EXPECT_EQ(file.DlFileName, QStringLiteral("k.deb"));
    EXPECT_EQ(file.Sha256, QStringLiteral("abc"));
    EXPECT_EQ(file.Notes, QStringLiteral("<p>Новое:</p>\n<ul><li>a</li></ul>\n"));

    const TUpdateVersionFile untagged = TUpdateVersionFile::Parse(QStringLiteral("just notes\n"));
    EXPECT_TRUE(untagged.NewVersion.isEmpty());
    // With no digital version there is nothing to compare, so the file is never newer.
    EXPECT_FALSE(untagged.IsNewer());
    // A tag not at the start of its line is text.
    EXPECT_TRUE(TUpdateVersionFile::Parse(QStringLiteral(" %1x").arg(kDigTag)).NewVersionDig.isEmpty());
}

TEST(UpdaterVersionFile, ComparisonIsTextual)
{
    const struct
    {
        const char *Dig;
        bool Newer;
    } cases[] = {
        {"1.0.0.00.00", false}, {"1.0.0.00.01", true}, {"0.9", false},     {"", false},
        {"1.0.0.00.0A", true},  {"1.0.0.00.0a", true}, {"1.0.0.00", false}, {"2", true},
    };
    for (const auto &c : cases) {
        TUpdateVersionFile file;
        file.NewVersionDig = QString::fromLatin1(c.Dig);
        EXPECT_EQ(file.IsNewer(), c.Newer) << c.Dig;
    }
    // Text, not numbers: 1.10 sorts below 1.9.
    EXPECT_LT(QStringLiteral("1.10").compare(QStringLiteral("1.9"), Qt::CaseInsensitive), 0);
}

TEST(UpdaterVersionFile, OnlyPlainFileNamesAreSaved)
{
    const struct
    {
        const char *Name;
        bool Plain;
    } cases[] = {{"korvane_1.1_amd64.deb", true}, {"", false}, {"..", false}, {"../x.deb", false},
                 {"/tmp/x.deb", false},            {"a\\b", false}, {"a\nb", false}};
    // Only a bare name passes. Empty text, "..", either slash and a line break are all rejected.
    for (const auto &c : cases) {
        TUpdateVersionFile file;
        file.DlFileName = QString::fromLatin1(c.Name);
        EXPECT_EQ(file.HasPlainFileName(), c.Plain) << c.Name;
    }
}

TEST(UpdaterReleaseNotes, ToolPicturesAreMadeLocally)
{
    // The callback stands in for the program's tool images: it gives a 4×4 pixmap, blue only for
    // list 1, index 7.
    TReleaseNotesView::SetToolPictures([](int list, int index) {
        QPixmap picture(4, 4);
        picture.fill(list == 1 && index == 7 ? Qt::blue : Qt::black);
        return picture;
    });
    // In "im1\7.FF0000", list 1 and index 7 reach the callback and FF0000 fills the 16×16
    // background. So the corner is red while (1,1), covered by the picture, is blue.
    const QImage red = TReleaseNotesView::ToolPictureImage(QStringLiteral("im1\\7.FF0000"));
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red.size(), QSize(16, 16));
    EXPECT_EQ(red.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(red.pixel(1, 1), qRgb(0, 0, 255));
    // A colour that isn't hex leaves a white background.
    EXPECT_EQ(TReleaseNotesView::ToolPictureImage(QStringLiteral("im2\\3.zz")).pixel(0, 0), qRgb(255, 255, 255));
    // Anything with a scheme or a leading path gives a null image, so only the bare picture
    // pattern is drawn locally.
    EXPECT_TRUE(TReleaseNotesView::ToolPictureImage(QStringLiteral("http://x/im1\\7.FF0000")).isNull());
    EXPECT_TRUE(TReleaseNotesView::ToolPictureImage(QStringLiteral("/etc/passwd")).isNull());
    // Clears the callback so later tests don't draw with it.
    TReleaseNotesView::SetToolPictures({});
}

TEST(UpdaterSignature, VerifiesOnlyTheSignedBytes)
{
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray key(reinterpret_cast<const char *>(pk), sizeof pk);
    const QByteArray data("version file");
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(data.constData()), data.size(), sk);
    const QByteArray signature(reinterpret_cast<const char *>(sig), sizeof sig);
    EXPECT_TRUE(UpdateSignature::Verify(data, signature, key));
    EXPECT_FALSE(UpdateSignature::Verify(data + "x", signature, key));
    // A detached signature is 64 bytes; one byte short fails.
    EXPECT_FALSE(UpdateSignature::Verify(data, signature.left(63), key));
    // The fresh key pair differs from the built-in key, so that key rejects this signature.
    EXPECT_FALSE(UpdateSignature::Verify(data, signature, UpdateSignature::BuiltInPublicKey()));

    // The setting replaces the built-in key only with a well-formed one.
    TSConf::Instance().SetValue(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(key.toHex()));
    EXPECT_EQ(UpdateSignature::PublicKey(), key);
    TSConf::Instance().SetValue(QStringLiteral("UpdatePublicKey"), "zz");
    EXPECT_EQ(UpdateSignature::PublicKey(), UpdateSignature::BuiltInPublicKey());
    TSConf::Instance().SetValue(QStringLiteral("UpdatePublicKey"), "");

    // The hex comparison ignores case, and an empty expected hash never matches.
    EXPECT_TRUE(UpdateSignature::HashMatches(data, UpdateSignature::Sha256Hex(data).toUpper()));
    EXPECT_FALSE(UpdateSignature::HashMatches(data, UpdateSignature::Sha256Hex(data + "x")));
    EXPECT_FALSE(UpdateSignature::HashMatches(data, QString()));
}

// ---------------------------------------------------------------------------------
// The dialog against a local update server

class UpdaterDialogTest : public ::testing::Test
{
protected:
    // Each test gets a new key pair, with its public half stored as hex so the dialog verifies
    // against it. Downloads go into the temporary folder, and auto-install starts on.
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        ASSERT_TRUE(FFolder.isValid());
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_keypair(pk, FSecretKey);
        TSConf::Instance().SetValue(QStringLiteral("UpdatePublicKey"),
                                    QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toHex()));
        TSConf::Instance().SetValue(QStringLiteral("PrefDlFolder"), FFolder.filePath(QStringLiteral("downloads")));
        TSConf::Instance().SetValue(QStringLiteral("AutoInstallUpdates"), true);
        // The version file, its signature and the package are all served under this base address.
        qputenv("KORVANE_UPDATE_SERVER", FServer.BaseAddress().toLatin1());
        // About 40 KB that begin with the ar archive signature carried by .deb packages.
        FPackage = QByteArray("!<arch>\npretend package ") + QByteArray(40000, 'k');
        FServer.Set(QStringLiteral("/korvane/korvane_1.1_amd64.deb"), {200, FPackage});
    }

    // Restores the environment and the key setting so tests outside this fixture see the built-in
    // key.
    void TearDown() override
    {
        qunsetenv("KORVANE_UPDATE_SERVER");
        TSConf::Instance().SetValue(QStringLiteral("UpdatePublicKey"), "");
    }

    // BaseAddress ends with "/", so the download URL becomes the same path SetUp serves the
    // package on. An empty hash leaves the hash marker with no value. The notes line holds a
    // tool-picture reference.
    QByteArray VersionFile(const char *dig, const QString &hash) const
    {
        return QStringLiteral("%1Korvane v1.1\n%2%3\n%4%5korvane/korvane_1.1_amd64.deb\n%6korvane_1.1_amd64.deb\n%7%8\n"
                              "<p>Что нового: <img src=\"im1\\3.FFFFFF\"> быстрее</p>\n")
            .arg(kVersionTag, kDigTag, QString::fromLatin1(dig), kUrlTag, FServer.BaseAddress(), kNameTag, kHashTag, hash)
            .toUtf8();
    }

    // Signs with the fixture's secret key, matching the public key placed in the settings.
    QByteArray Sign(const QByteArray &data) const
    {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             FSecretKey);
        return QByteArray(reinterpret_cast<const char *>(sig), sizeof sig);
    }

    void Publish(const QByteArray &version, const QByteArray &signature)
    {
        FServer.Set(QStringLiteral("/korvane/version"), {200, version});
        FServer.Set(QStringLiteral("/korvane/version.sig"), {200, signature});
    }

    // Builds a new dialog on every call. The hooks record the package paths instead of installing
    // or opening a file manager. EXPECT rather than ASSERT is used so the dialog is still returned
    // after a timeout and the caller's checks report the state.
    std::unique_ptr<TOnLineUpdaterDlg> Check()
    {
        auto dialog = std::make_unique<TOnLineUpdaterDlg>(&FMainWindow);
        dialog->Hooks().InstallAfterClose = [this](const QString &package) { FInstalled << package; };
        dialog->Hooks().ShowFile = [this](const QString &package) { FShown << package; };
        dialog->StartVersionCheck();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->Checking(); }, 20000));
        return dialog;
    }

    // Relies on the dialog's object names for its notes browser and download button.
    static QString Notes(TOnLineUpdaterDlg &dialog)
    {
        return dialog.findChild<QTextBrowser *>(QStringLiteral("Notes"))->toPlainText();
    }
    static bool DownloadEnabled(TOnLineUpdaterDlg &dialog)
    {
        return dialog.findChild<QPushButton *>(QStringLiteral("DownloadButton"))->isEnabled();
    }
    QStringList SavedFiles() const
    {
        return QDir(FFolder.filePath(QStringLiteral("downloads"))).entryList(QDir::Files);
    }

    QTemporaryDir FFolder;
    LocalHttpServer FServer;
    QWidget FMainWindow;
    unsigned char FSecretKey[crypto_sign_SECRETKEYBYTES];
    QByteArray FPackage;
    QStringList FInstalled;
    QStringList FShown;
};

// Dialog texts are HTML, while the notes browser is read as plain text, so both sides are compared
// as plain text.
QString Plain(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST_F(UpdaterDialogTest, VersionCheckOffersOnlyASignedNewerVersion)
{
    const QString hash = UpdateSignature::Sha256Hex(FPackage);
    enum TSetup { Signed, BadSignature, NoSignature, ServerFails, Truncated };
    const struct
    {
        const char *Name;
        const char *Dig;
        TSetup Setup;
        bool Offered;
        QString Notes;
    } cases[] = {
        {"equal version", "1.0.0.00.00", Signed, false, Plain(TOnLineUpdaterDlg::UpToDateText())},
        {"older version", "0.9", Signed, false, Plain(TOnLineUpdaterDlg::UpToDateText())},
        {"newer version", "1.0.0.00.01", Signed, true, QStringLiteral("Что нового:")},
        {"bad signature", "1.0.0.00.01", BadSignature, false, Plain(TOnLineUpdaterDlg::CheckErrorText())},
        {"no signature", "1.0.0.00.01", NoSignature, false, Plain(TOnLineUpdaterDlg::CheckErrorText())},
        {"server fails", "1.0.0.00.01", ServerFails, false, Plain(TOnLineUpdaterDlg::CheckErrorText())},
        {"truncated version file", "1.0.0.00.01", Truncated, false, Plain(TOnLineUpdaterDlg::CheckErrorText())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray version = VersionFile(c.Dig, hash);
        // Signing the version plus a space gives a well-formed signature over other bytes.
        Publish(version, c.Setup == BadSignature ? Sign(version + " ") : Sign(version));
        if (c.Setup == NoSignature)
            FServer.Set(QStringLiteral("/korvane/version.sig"), {404, "no"});
        if (c.Setup == ServerFails)
            FServer.Set(QStringLiteral("/korvane/version"), {500, "<html>Internal error</html>"});
        if (c.Setup == Truncated)
            FServer.Set(QStringLiteral("/korvane/version"), {200, version.left(40), version.size()});
        const auto dialog = Check();
        EXPECT_EQ(dialog->AllowUpdate(), c.Offered);
        EXPECT_EQ(DownloadEnabled(*dialog), c.Offered);
        // For the newer version the notes come from the version file; the picture reference adds
        // no text.
        EXPECT_TRUE(Notes(*dialog).contains(c.Notes)) << Notes(*dialog).toStdString();
        // A check is complete once the version file arrived whole, believed or not.
        EXPECT_EQ(dialog->CheckComplite(), c.Setup != ServerFails && c.Setup != Truncated);
        if (c.Setup == Signed)
            EXPECT_EQ(dialog->NewVersion(), QStringLiteral("Korvane v1.1"));
    }
    // A version check alone never installs anything.
    EXPECT_TRUE(FInstalled.isEmpty());
}

TEST_F(UpdaterDialogTest, ANewerVersionWithoutAHashIsNotOffered)
{
    // Signed and newer, but without a hash to check the package against.
    const QByteArray version = VersionFile("1.0.0.00.01", QString());
    Publish(version, Sign(version));
    const auto dialog = Check();
    EXPECT_FALSE(dialog->AllowUpdate());
    EXPECT_TRUE(Notes(*dialog).contains(Plain(TOnLineUpdaterDlg::CheckErrorText())));
}

TEST_F(UpdaterDialogTest, DownloadIsSavedAndInstalledOnlyWhenItsHashMatches)
{
    enum TSetup { Good, WrongHash, Truncated, ServerFails, NoAutoInstall };
    const struct
    {
        const char *Name;
        TSetup Setup;
        bool Saved;
    } cases[] = {
        {"good package", Good, true},
        {"wrong hash", WrongHash, false},
        {"truncated download", Truncated, false},
        {"server fails", ServerFails, false},
        {"saved and shown, not installed", NoAutoInstall, true},
    };
    const QString packagePath = QStringLiteral("/korvane/korvane_1.1_amd64.deb");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with an empty downloads folder and empty hook records.
        QDir(FFolder.filePath(QStringLiteral("downloads"))).removeRecursively();
        FInstalled.clear();
        FShown.clear();
        // In the wrong-hash case the file announces the hash of other bytes, so the real package
        // fails the check.
        const QString hash = UpdateSignature::Sha256Hex(c.Setup == WrongHash ? FPackage + "x" : FPackage);
        const QByteArray version = VersionFile("1.0.0.00.01", hash);
        Publish(version, Sign(version));
        FServer.Set(packagePath, {200, FPackage});
        if (c.Setup == Truncated)
            FServer.Set(packagePath, {200, FPackage.left(20000), FPackage.size()});
        if (c.Setup == ServerFails)
            FServer.Set(packagePath, {500, FPackage});
        // With auto-install off, a good download goes to ShowFile instead of InstallAfterClose.
        TSConf::Instance().SetValue(QStringLiteral("AutoInstallUpdates"), c.Setup != NoAutoInstall);

        const auto dialog = Check();
        ASSERT_TRUE(dialog->AllowUpdate());
        // The dialog is shown so that isVisible being false afterwards proves the dialog closed
        // itself.
        dialog->show();
        dialog->Download();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Downloading(); }, 20000));
        const QString saved = FFolder.filePath(QStringLiteral("downloads/korvane_1.1_amd64.deb"));
        if (c.Saved) {
            EXPECT_EQ(SavedFiles(), QStringList{QStringLiteral("korvane_1.1_amd64.deb")});
            QFile file(saved);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), FPackage);
            EXPECT_EQ(FInstalled, c.Setup == Good ? QStringList{saved} : QStringList());
            EXPECT_EQ(FShown, c.Setup == Good ? QStringList() : QStringList{saved});
            EXPECT_FALSE(dialog->isVisible());
        } else {
            // No file is left behind after a failure, not even a partial one.
            EXPECT_TRUE(SavedFiles().isEmpty());
            EXPECT_TRUE(FInstalled.isEmpty());
            EXPECT_TRUE(Notes(*dialog).contains(Plain(TOnLineUpdaterDlg::DownloadErrorText())));
        }
    }
}

TEST_F(UpdaterDialogTest, CancelledDownloadIsStoppedAndIgnored)
{
    // At 8 MiB the download is still in progress when Cancel runs right after Download.
    const QByteArray big(8 << 20, 'b');
    FServer.Set(QStringLiteral("/korvane/korvane_1.1_amd64.deb"), {200, big});
    const QByteArray version = VersionFile("1.0.0.00.01", UpdateSignature::Sha256Hex(big));
    Publish(version, Sign(version));
    const auto dialog = Check();
    dialog->show();
    dialog->Download();
    dialog->Cancel();
    // Downloading turns false within Cancel itself, before any further events run.
    EXPECT_FALSE(dialog->Downloading());
    // Gives late data from the server time to arrive and be ignored.
    QTest::qWait(500);
    EXPECT_TRUE(SavedFiles().isEmpty());
    EXPECT_TRUE(FInstalled.isEmpty());
}

} // namespace
