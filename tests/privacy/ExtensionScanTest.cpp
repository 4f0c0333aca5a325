/*
 * Tests the extension scanner against a fake home folder. Chromium manifests sit at
 * Extensions/<id>/<version>/manifest.json, and a Firefox profile is named in profiles.ini and has
 * an extensions.json. Localized __MSG_ names are resolved through _locales message files. The
 * fixture's home and json helpers write the files, and this class's helpers shape the browser
 * layouts. Each test then calls ExtensionScan::scan with the test settings' exclusions and checks
 * the names, in order, along with selected fields.
 */
#include "PrivacyFixture.h"

#include "privacy/ExtensionScan.h"
#include "privacy/JsonFile.h"
#include "support/TestSettings.h"

#include <QJsonArray>

namespace {

class ExtensionScanTest : public PrivacyFixture
{
protected:
    // Relative to the fake home; the Default folder is what later tests expect as the Chromium
    // profile name.
    static constexpr const char* kChrome = ".config/google-chrome/Default/Extensions/";

    // Writes the manifest inside a version folder of one extension id and returns whatever the
    // fixture's json helper returns.
    QString manifest(const QString& extension, const QString& version, const QJsonObject& object)
    {
        return json(QString::fromUtf8(kChrome) + extension + u'/' + version + QStringLiteral("/manifest.json"), object);
    }

    // Registers one relative profile folder, ab.default, in profiles.ini and creates it; the
    // returned folder is used to build addon paths inside the profile.
    QString firefox()
    {
        home.createFile(QStringLiteral(".mozilla/firefox/profiles.ini"),
                        QByteArray("[Profile0]\nIsRelative=1\nPath=ab.default\n"));
        return home.createDir(QStringLiteral(".mozilla/firefox/ab.default"));
    }

    // Builds one extensions.json entry that passes the type and location checks by default; its
    // defaultLocale name is the upper-cased id, which is the name the scan reports (good@x gives
    // GOOD@X).
    static QJsonObject addon(const QString& id, const QString& path)
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("type"), QStringLiteral("extension")},
                {QStringLiteral("location"), QStringLiteral("app-profile")},
                {QStringLiteral("path"), path},
                {QStringLiteral("version"), QStringLiteral("1.0")},
                {QStringLiteral("defaultLocale"), QJsonObject{{QStringLiteral("name"), id.toUpper()}}}};
    }

    // Keeps result order, so comparing these lists checks both which extensions were found and how
    // they were sorted.
    static QStringList names(const QList<PrivExtension>& extensions)
    {
        QStringList out;
        for (const PrivExtension& extension : extensions)
            out.append(extension.name);
        return out;
    }
};

TEST_F(ExtensionScanTest, MessageNamesResolveThroughTheLocalesInOrder)
{
    const QString version = home.createDir(QStringLiteral("ext/1.0"));
    // The key is written as APPNAME while the lookup asks for appName, so the fallback to en_US
    // only matches if keys compare without case.
    json(QStringLiteral("ext/1.0/_locales/en_US/messages.json"),
         {{QStringLiteral("APPNAME"), QJsonObject{{QStringLiteral("message"), QStringLiteral("From en_US")}}}});
    // The file begins with a UTF-8 byte order mark, which the parser must tolerate to return "Aus
    // de".
    home.createFile(QStringLiteral("ext/1.0/_locales/de/messages.json"),
                    QByteArray("\xEF\xBB\xBF{\"appName\": {\"message\": \"Aus de\"}}"));
    // A bare JSON string holds no messages, so the fr lookup falls through to en_US.
    home.createFile(QStringLiteral("ext/1.0/_locales/fr/messages.json"), QByteArray("\"bare text\""));
    const QString name = QStringLiteral("__MSG_appName__");
    EXPECT_EQ(ExtensionScan::resolveName(name, version, QStringLiteral("de")), QStringLiteral("Aus de"));
    EXPECT_EQ(ExtensionScan::resolveName(name, version, QStringLiteral("fr")), QStringLiteral("From en_US"));
    // A key found in no locale leaves the name exactly as written.
    EXPECT_EQ(ExtensionScan::resolveName(QStringLiteral("__MSG_other__"), version, std::nullopt),
              QStringLiteral("__MSG_other__"));
    // An empty key between the __MSG_ and __ markers is also left unchanged.
    EXPECT_EQ(ExtensionScan::resolveName(QStringLiteral("__MSG___"), version, std::nullopt), QStringLiteral("__MSG___"));
    // Top-level scalars parse as values, which is how the fr file above is read without failing.
    EXPECT_EQ(JsonFile::parse("\"bare\"").toString(), QStringLiteral("bare"));
}

TEST_F(ExtensionScanTest, ChromiumExtensionsTakeTheNewestVersionAndCountEveryVersion)
{
    // Two versions of one id; only the 2.0 manifest's name should appear.
    manifest(QStringLiteral("aaaa"), QStringLiteral("1.0"), {{QStringLiteral("name"), QStringLiteral("Old")}, {QStringLiteral("version"), QStringLiteral("1.0")}});
    manifest(QStringLiteral("aaaa"), QStringLiteral("2.0"), {{QStringLiteral("name"), QStringLiteral("Blocker")}, {QStringLiteral("version"), QStringLiteral("2.0")}});
    // Ages the 1.0 folder by 30 days, so both the version number and the folder time point to 2.0.
    home.setModified(QString::fromUtf8(kChrome) + QStringLiteral("aaaa/1.0"), QDateTime::currentDateTime().addDays(-30));
    // A theme key turns the name into "Dark (theme)", and with no version field the version
    // becomes "?".
    manifest(QStringLiteral("bbbb"), QStringLiteral("3"), {{QStringLiteral("name"), QStringLiteral("Dark")}, {QStringLiteral("theme"), QJsonObject()}});
    // Expected to be absent from the result.
    manifest(QStringLiteral("Temp"), QStringLiteral("1"), {{QStringLiteral("name"), QStringLiteral("Temp")}});
    // An id folder with no version folder inside yields no extension.
    home.createDir(QString::fromUtf8(kChrome) + QStringLiteral("cccc"));

    const QList<PrivExtension> found = ExtensionScan::scan(testSettings().exclusions);
    ASSERT_EQ(names(found), (QStringList{QStringLiteral("Blocker"), QStringLiteral("Dark (theme)")}));
    EXPECT_EQ(found[0].version, QStringLiteral("2.0"));
    EXPECT_EQ(found[0].extID, QStringLiteral("aaaa"));
    EXPECT_EQ(found[0].profile, QStringLiteral("Default"));
    // The location is the id folder, not the chosen version folder.
    EXPECT_EQ(found[0].location, home.path(QString::fromUtf8(kChrome) + QStringLiteral("aaaa")));
    EXPECT_EQ(found[1].version, QStringLiteral("?"));
    EXPECT_TRUE(found[0].updated.has_value());
}

TEST_F(ExtensionScanTest, FirefoxAddonsOutsideTheirProfileOrMissingAreLeftOut)
{
    const QString profile = firefox();
    const QString inside = home.createFile(QStringLiteral(".mozilla/firefox/ab.default/extensions/good@x.xpi"), 4096);
    const QString outside = home.createFile(QStringLiteral("Documents/precious.txt"), 10);
    // A link inside the extensions folder that points at Documents, so a path through it leaves
    // the profile.
    const QString escaping = home.createSymlink(home.path(QStringLiteral("Documents")),
                                                QStringLiteral(".mozilla/firefox/ab.default/extensions/link"));
    // Type theme and location app-system-defaults are both filtered out, even though their file
    // exists.
    QJsonObject theme = addon(QStringLiteral("theme@x"), inside);
    theme[QStringLiteral("type")] = QStringLiteral("theme");
    QJsonObject system = addon(QStringLiteral("sys@x"), inside);
    system[QStringLiteral("location")] = QStringLiteral("app-system-defaults");
    QJsonObject dated = addon(QStringLiteral("good@x"), inside);
    // Dates are milliseconds since the epoch; the update date is expected to win over the install
    // date.
    dated[QStringLiteral("installDate")] = 1000000.0;
    dated[QStringLiteral("updateDate")] = 2000000.0;
    // An update date past 64 bits of milliseconds is none: the install date counts.
    QJsonObject huge = addon(QStringLiteral("huge@x"),
                             home.createFile(QStringLiteral(".mozilla/firefox/ab.default/extensions/huge@x.xpi"), 4096));
    huge[QStringLiteral("updateDate")] = 1e300;
    huge[QStringLiteral("installDate")] = 3000000.0;
    json(QStringLiteral(".mozilla/firefox/ab.default/extensions.json"),
         {{QStringLiteral("addons"),
           QJsonArray{dated, huge, addon(QStringLiteral("hostile@x"), outside), addon(QStringLiteral("etc@x"), QStringLiteral("/etc/passwd")),
                      addon(QStringLiteral("link@x"), escaping + QStringLiteral("/precious.txt")),
                      addon(QStringLiteral("gone@x"), profile + QStringLiteral("/extensions/gone.xpi")), theme, system}}});

    const QList<PrivExtension> found = ExtensionScan::scan(testSettings().exclusions);
    // Every other entry is dropped: outside the profile, an absolute system path, a path through
    // the link, a missing file, a theme and a system addon.
    ASSERT_EQ(names(found), (QStringList{QStringLiteral("GOOD@X"), QStringLiteral("HUGE@X")}));
    EXPECT_EQ(found[0].browser, PrivBrowser::firefox);
    // The profile name comes from the ab.default folder.
    EXPECT_EQ(found[0].profile, QStringLiteral("default"));
    EXPECT_EQ(found[0].updated, QDateTime::fromMSecsSinceEpoch(2000000));
    EXPECT_EQ(found[1].updated, QDateTime::fromMSecsSinceEpoch(3000000));
}

TEST_F(ExtensionScanTest, ResultIsSortedByBrowserTitleThenName)
{
    manifest(QStringLiteral("zz"), QStringLiteral("1"), {{QStringLiteral("name"), QStringLiteral("zeta")}});
    manifest(QStringLiteral("aa"), QStringLiteral("1"), {{QStringLiteral("name"), QStringLiteral("Alpha")}});
    json(QStringLiteral(".config/BraveSoftware/Brave-Browser/Default/Extensions/bb/1/manifest.json"),
         {{QStringLiteral("name"), QStringLiteral("Brave one")}});
    const QList<PrivExtension> found = ExtensionScan::scan(testSettings().exclusions);
    // Browser is compared before name, so the Brave extension leads both Chrome ones.
    EXPECT_EQ(names(found), (QStringList{QStringLiteral("Brave one"), QStringLiteral("Alpha"), QStringLiteral("zeta")}));
}

} // namespace
