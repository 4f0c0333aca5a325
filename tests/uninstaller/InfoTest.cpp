/*
 * Checks how UninstallerScan::info reads a bundle: each table row builds a bundle with AppFixture
 * from a property map, written as XML or binary, and states either the expected name and version
 * or that the bundle is rejected. The parameterised test compares every field for accepted rows. A
 * second test feeds folders and files that hold no usable Info.plist.
 */
#include "uninstaller/UninstallerModel.h"
#include "uninstaller/UninstallerScan.h"

#include "support/AppFixture.h"
#include "platform/files/Paths.h"

#include <gtest/gtest.h>

namespace {

using Format = PropertyList::Format;

// One table row. An empty name optional marks a bundle that info must reject, and the other
// expected fields are then ignored.
struct InfoCase
{
    const char* description;
    const char* bundle; // relative to the system root
    QVariantMap plist;
    Format format;
    std::optional<QString> name; // nothing: info() rejects the bundle
    QString version;
};

// Info.plist keys shared by the table and the identifier check.
const QString kId = QStringLiteral("CFBundleIdentifier");
const QString kDisplayName = QStringLiteral("CFBundleDisplayName");
const QString kName = QStringLiteral("CFBundleName");
const QString kVersion = QStringLiteral("CFBundleShortVersionString");

// Lets GoogleTest name a failing row by its description instead of dumping the struct's bytes.
void PrintTo(const InfoCase& row, std::ostream* os)
{
    *os << row.description;
}

// Name precedence is CFBundleDisplayName, then CFBundleName, then the folder name with ".app"
// removed ("Foo.Bar.app" gives "Foo.Bar"). Non-string values count as missing. "com.apple."
// identifiers are rejected, but only in that exact case. Bundles carrying this program's own
// identifier are rejected, as are bundles with a missing, empty or non-string identifier and
// folders not ending in ".app".
std::vector<InfoCase> infoCases()
{
    const QString id = QStringLiteral("com.example.App");
    return {
        {"display name wins", "Applications/Example.app",
         {{kId, id}, {kDisplayName, QStringLiteral("Example Pro")}, {kName, QStringLiteral("Example")}, {kVersion, QStringLiteral("2.1")}},
         Format::Xml, QStringLiteral("Example Pro"), QStringLiteral("2.1")},
        {"binary plist, name without display name", "Applications/Example.app",
         {{kId, id}, {kName, QStringLiteral("Example")}, {kVersion, QStringLiteral("3.0")}}, Format::Binary,
         QStringLiteral("Example"), QStringLiteral("3.0")},
        {"file name without extension, no version", "Applications/Foo Bar.app", {{kId, id}},
         Format::Binary, QStringLiteral("Foo Bar"), QString()},
        {"non-text values count as missing", "Applications/Foo.Bar.app",
         {{kId, id}, {kDisplayName, 42}, {kName, true}, {kVersion, 3}}, Format::Xml,
         QStringLiteral("Foo.Bar"), QString()},
        {"system application", "Applications/Safari.app", {{kId, QStringLiteral("com.apple.Safari")}},
         Format::Binary, std::nullopt, {}},
        {"prefix test is case-sensitive", "Applications/Tool.app", {{kId, QStringLiteral("com.Apple.tool")}},
         Format::Xml, QStringLiteral("Tool"), QString()},
        {"this application", "Applications/Brimstack.app",
         {{kId, Paths::ownBundleID()}}, Format::Xml, std::nullopt, {}},
        {"no identifier", "Applications/Example.app", {{kName, QStringLiteral("Example")}}, Format::Xml,
         std::nullopt, {}},
        {"empty identifier", "Applications/Example.app", {{kId, QStringLiteral("")}, {kName, QStringLiteral("Example")}},
         Format::Binary, std::nullopt, {}},
        {"identifier not text", "Applications/Example.app", {{kId, 7}}, Format::Xml,
         std::nullopt, {}},
        {"not an app folder", "Applications/Example.bundle", {{kId, id}}, Format::Xml,
         std::nullopt, {}},
    };
}

class InfoTest : public ::testing::TestWithParam<InfoCase>
{
};

TEST_P(InfoTest, ReadsOrRejectsTheBundle)
{
    const InfoCase& row = GetParam();
    AppFixture fixture;
    const QString bundle = fixture.createBundle(QString::fromUtf8(row.bundle), row.plist, row.format);

    const std::optional<AppInfo> app = UninstallerScan::info(bundle);

    // The description is printed so the failing row is named, and the assertion stops the test
    // before any field is read from a rejected result.
    ASSERT_EQ(app.has_value(), row.name.has_value()) << row.description;
    if (!app)
        return;
    EXPECT_EQ(app->url, bundle);
    EXPECT_EQ(app->name, *row.name);
    // The identifier is kept exactly as written, with no case change.
    EXPECT_EQ(app->bundleID, row.plist.value(kId).toString());
    EXPECT_EQ(app->version, row.version);
    // info fills only what Info.plist gives; size and last use stay empty.
    EXPECT_FALSE(app->size.has_value());
    EXPECT_FALSE(app->lastUsed.has_value());
}

INSTANTIATE_TEST_SUITE_P(Bundles, InfoTest, ::testing::ValuesIn(infoCases()));

// An empty .app folder, an Info.plist that does not parse, a plain file named .app, a plist whose
// top level is a list instead of a dictionary, and a path that does not exist must all be
// rejected.
TEST(InfoTest, RejectsWhatIsNoReadableBundle)
{
    AppFixture fixture;
    TestDir& root = fixture.sysroot();
    root.createDir(QStringLiteral("Applications/Empty.app"));
    root.createFile(QStringLiteral("Applications/Garbage.app/Contents/Info.plist"), QByteArray("not a plist"));
    root.createFile(QStringLiteral("Applications/Plain.app"), QByteArray("a file"));
    root.createFile(QStringLiteral("Applications/List.app/Contents/Info.plist"),
                    PropertyList::write(QVariantList{QStringLiteral("com.example.app")}, PropertyList::Format::Xml));

    for (const QString& name : {QStringLiteral("Empty.app"), QStringLiteral("Garbage.app"), QStringLiteral("Plain.app"), QStringLiteral("List.app"), QStringLiteral("Missing.app")})
        EXPECT_FALSE(UninstallerScan::info(root.path(QStringLiteral("Applications/") + name)))
            << name.toStdString();
}

} // namespace
