/*
 * Tests the inventory that finds installed apps and reads each bundle's Info.plist into an
 * UpdaterApp. Bundles are written into the fixture's system root and home folder. Then
 * enumerateApps() or info() is called, and the resulting paths, names, versions and update sources
 * are compared. A parameterised suite covers how the feed key and an App Store receipt choose the
 * source. A final test checks how installedText() joins the two version strings.
 */
#include "updater/UpdaterInventory.h"

#include "support/AppImageMaker.h"
#include "support/QtPrinters.h"
#include "support/AppFixture.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Starts from the fixture's default plist and sets the feed only when the QVariant is valid, so
// callers can also pass non-text values to test rejection.
QVariantMap feedApp(const QString& identifier, const QVariant& feed = {})
{
    QVariantMap info = AppFixture::bundleInfo(identifier);
    if (feed.isValid())
        info.insert(QStringLiteral("SUFeedURL"), feed);
    return info;
}

// Keeps the paths in the order they were returned, which the ordering check below relies on.
QStringList pathsOf(const QList<UpdaterApp>& apps)
{
    QStringList paths;
    for (const UpdaterApp& app : apps)
        paths << app.url;
    return paths;
}

TEST(UpdaterInventory, FindsBundlesInBothRootsOneLevelDeep)
{
    AppFixture fixture;
    const QString a = fixture.createBundle(QStringLiteral("Applications/A.app"), feedApp(QStringLiteral("org.a")));
    const QString inUtilities =
        fixture.createBundle(QStringLiteral("Applications/Utilities/B.app"), feedApp(QStringLiteral("org.b")));
    // Two folders below Applications, deeper than the one level searched, so it is not found.
    fixture.createBundle(QStringLiteral("Applications/Deep/Inner/C.app"), feedApp(QStringLiteral("org.c")));
    // A bundle nested inside another bundle is not listed.
    fixture.createBundle(QStringLiteral("Applications/A.app/Contents/Helpers/H.app"), feedApp(QStringLiteral("org.h")));
    // Left out because of its com.apple identifier, while Sauce.app's com.applesauce identifier is
    // kept, so the exclusion is not a bare string prefix test.
    fixture.createBundle(QStringLiteral("Applications/Apple.app"), feedApp(QStringLiteral("com.apple.Safari")));
    const QString applesauce =
        fixture.createBundle(QStringLiteral("Applications/Sauce.app"), feedApp(QStringLiteral("com.applesauce.tool")));
    // The app's own identifier is left out of the results.
    fixture.createBundle(QStringLiteral("Applications/Own.app"), feedApp(QStringLiteral("com.brimstack.Brimstack")));
    // A bundle without an Info.plist is not listed.
    fixture.sysroot().createFile(QStringLiteral("Applications/NoPlist.app/Contents/readme"));
    fixture.home().createFile(QStringLiteral("Applications/Mine.app/Contents/Info.plist"),
                              PropertyList::write(feedApp(QStringLiteral("org.mine")), PropertyList::Format::Xml));

    QStringList found = pathsOf(UpdaterInventory::enumerateApps());
    const QStringList expected{a, inUtilities, applesauce, fixture.home().path(QStringLiteral("Applications/Mine.app"))};
    // Both lists are sorted so the comparison ignores enumeration order; only the position of the
    // home folder's entry is checked afterwards.
    std::sort(found.begin(), found.end());
    QStringList sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(found, sortedExpected);
    // The home folder's applications come after the system's.
    EXPECT_EQ(pathsOf(UpdaterInventory::enumerateApps()).last(), expected.last());
}

TEST(UpdaterInventory, SameBundleThroughALinkedFolderIsListedTwice)
{
    AppFixture fixture;
    const QString real = fixture.createBundle(QStringLiteral("Applications/Tools/T.app"), feedApp(QStringLiteral("org.t")));
    // Links Applications/Linked to the Tools folder. The link is not resolved, so the same bundle
    // appears under both paths.
    fixture.sysroot().createSymlink(fixture.sysroot().path(QStringLiteral("Applications/Tools")),
                                    QStringLiteral("Applications/Linked"));
    const QStringList found = pathsOf(UpdaterInventory::enumerateApps());
    EXPECT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains(real));
    EXPECT_TRUE(found.contains(fixture.sysroot().path(QStringLiteral("Applications/Linked/T.app"))));
}

TEST(UpdaterInventory, ReadsNamesAndVersions)
{
    AppFixture fixture;
    QVariantMap plist = feedApp(QStringLiteral("org.x"));
    plist.insert(QStringLiteral("CFBundleName"), QStringLiteral("Bundle Name"));
    // The display name takes precedence over the bundle name when both are present.
    plist.insert(QStringLiteral("CFBundleDisplayName"), QStringLiteral("Shown Name"));
    plist.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.4"));
    plist.insert(QStringLiteral("CFBundleVersion"), QStringLiteral("2410"));
    std::optional<UpdaterApp> app =
        UpdaterInventory::info(fixture.createBundle(QStringLiteral("Applications/X.app"), plist));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, QStringLiteral("Shown Name"));
    // Short version and build are joined as "2.4 (2410)" when they differ.
    EXPECT_EQ(app->installedText(), QStringLiteral("2.4 (2410)"));
    EXPECT_EQ(app->status, UpdaterApp::Status::pending());
    EXPECT_EQ(app->caskToken, std::nullopt);

    plist.remove(QStringLiteral("CFBundleDisplayName"));
    // A non-string build is treated as missing, which leaves build empty.
    plist.insert(QStringLiteral("CFBundleVersion"), 7); // not text: missing
    app = UpdaterInventory::info(fixture.createBundle(QStringLiteral("Applications/Y.app"), plist));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, QStringLiteral("Bundle Name"));
    EXPECT_EQ(app->build, QString());

    // Without either name key, the name is the bundle's file name minus .app, and inner dots are
    // kept.
    app = UpdaterInventory::info(fixture.createBundle(QStringLiteral("Applications/Plain.Name.app"), feedApp(QStringLiteral("org.z"))));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, QStringLiteral("Plain.Name"));

    QVariantMap noIdentifier = feedApp(QStringLiteral("org.n"));
    // A non-string identifier makes info() return nothing, so the bundle is not taken as an app.
    noIdentifier.insert(QStringLiteral("CFBundleIdentifier"), 5);
    EXPECT_FALSE(UpdaterInventory::info(fixture.createBundle(QStringLiteral("Applications/N.app"), noIdentifier)));
}

// One row of the source table: the feed value to write, whether to add an App Store receipt, and
// the source info() must report.
struct SourceCase
{
    const char* label;
    QVariant feed;
    bool receipt;
    UpdaterApp::Source source;
};

// Lets gtest print a failing case by its label.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.label; }

class UpdaterSources : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(UpdaterSources, TellHowAnAppIsUpdated)
{
    AppFixture fixture;
    // An invalid feed in the case means no feed key is written at all.
    const QString bundle = fixture.createBundle(QStringLiteral("Applications/S.app"), feedApp(QStringLiteral("org.s"), GetParam().feed));
    if (GetParam().receipt)
        fixture.sysroot().createFile(QStringLiteral("Applications/S.app/Contents/_MASReceipt/receipt"));
    const std::optional<UpdaterApp> app = UpdaterInventory::info(bundle);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->source, GetParam().source);
}

using Source = UpdaterApp::Source;
const QUrl kFeed(QStringLiteral("https://example.com/appcast.xml"));

// Feed text is trimmed of whitespace, and its scheme is matched case-insensitively against http
// and https only. Unparsable or non-string values give no source, and a receipt outranks any feed.
INSTANTIATE_TEST_SUITE_P(Cases, UpdaterSources, ::testing::Values(
    SourceCase{"Feed", QStringLiteral("https://example.com/appcast.xml"), false, Source::sparkle(kFeed)},
    SourceCase{"FeedTrimmed", QStringLiteral(" \n https://example.com/appcast.xml\t\n"), false, Source::sparkle(kFeed)},
    SourceCase{"PlainHttp", QStringLiteral("http://example.com/a.xml"), false,
               Source::sparkle(QUrl(QStringLiteral("http://example.com/a.xml")))},
    SourceCase{"SchemeInCapitals", QStringLiteral("HTTPS://example.com/appcast.xml"), false, Source::sparkle(kFeed)},
    SourceCase{"SchemeThatOnlyBeginsWithHttp", QStringLiteral("httpx://example.com/a.xml"), false, Source::none()},
    SourceCase{"OtherScheme", QStringLiteral("ftp://example.com/a.xml"), false, Source::none()},
    SourceCase{"NotAUrl", QStringLiteral("https://exa mple.com/a b"), false, Source::none()},
    SourceCase{"NotText", QVariant(42), false, Source::none()},
    SourceCase{"NoFeed", QVariant(), false, Source::none()},
    SourceCase{"ReceiptWinsOverFeed", QStringLiteral("https://example.com/appcast.xml"), true, Source::appStore()}),
    [](const ::testing::TestParamInfo<SourceCase>& param) { return std::string(param.param.label); });

// The update check sees the AppImages the Uninstaller lists; they have no feed.
TEST(UpdaterInventory, ListsAppImagesWithoutAFeed)
{
    AppFixture fixture;
    // Writes an AppImage with identifier, display name and version into the home folder's
    // AppImages directory.
    const QString app = AppImageMaker::app(fixture.home(), QStringLiteral("AppImages/Foo.AppImage"),
                                           QStringLiteral("org.example.Foo"), QStringLiteral("Foo Tool"), QStringLiteral("3.1"));
    const QList<UpdaterApp> apps = UpdaterInventory::enumerateApps();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].url, app);
    EXPECT_EQ(apps[0].name, QStringLiteral("Foo Tool"));
    EXPECT_EQ(apps[0].bundleID, QStringLiteral("org.example.Foo"));
    EXPECT_EQ(apps[0].installedText(), QStringLiteral("3.1"));
    // Listed, but with no update source.
    EXPECT_EQ(apps[0].source, UpdaterApp::Source::none());
    // An icon is read for it as well.
    EXPECT_FALSE(apps[0].icon.isNull());
}

TEST(UpdaterApp, InstalledText)
{
    // Builds a bare app with only the two version strings set and returns its installed text.
    const auto text = [](const char* shortVersion, const char* build) {
        UpdaterApp app;
        app.shortVersion = QString::fromLatin1(shortVersion);
        app.build = QString::fromLatin1(build);
        return app.installedText();
    };
    EXPECT_EQ(text("2.4", "2410"), QStringLiteral("2.4 (2410)"));
    // A build equal to the short version is not repeated.
    EXPECT_EQ(text("2.4", "2.4"), QStringLiteral("2.4"));
    EXPECT_EQ(text("2.4", ""), QStringLiteral("2.4"));
    EXPECT_EQ(text("", "77"), QStringLiteral("77"));
    // With both strings empty, the text is an em dash rather than an empty string.
    EXPECT_EQ(text("", ""), QStringLiteral("—"));
}

} // namespace
