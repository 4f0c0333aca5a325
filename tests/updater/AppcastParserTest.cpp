/*
 * Checks AppcastParser::parse on RSS markup. feed wraps item markup in a channel; itemsOf turns a
 * refused document into an empty list; onlyItem gives a default item unless exactly one was read.
 * The tests cover field mapping, which enclosure fills an item, elements against attributes by
 * position, text and white space, broken or refused documents, and the item and depth bounds.
 */
#include "updater/AppcastParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// The channel carries its own title and link, which must not leak into any item.
QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "<channel><title>Channel title</title><link>https://example.com/channel</link>\n"
           + items + "</channel></rss>\n";
}

// value_or hides whether the document was refused or had no items; AppcastDocuments checks that
// difference.
QList<AppcastItem> itemsOf(const QByteArray& items)
{
    const std::optional<QList<AppcastItem>> parsed = AppcastParser::parse(feed(items));
    return parsed.value_or(QList<AppcastItem>());
}

AppcastItem onlyItem(const QByteArray& item)
{
    const QList<AppcastItem> items = itemsOf(item);
    // Returns a default item when the count is not one, so field checks then fail instead of
    // reading past the list.
    return items.size() == 1 ? items.first() : AppcastItem{};
}

// Wraps a value as an optional so it compares directly with the item's optional fields.
std::optional<QString> text(const char* value) { return QString::fromUtf8(value); }
std::optional<QUrl> url(const char* value) { return QUrl(QString::fromUtf8(value)); }

TEST(AppcastParser, ReadsEveryField)
{
    // The url attribute is padded with spaces and tabs, and the expected download URL has them
    // trimmed.
    const AppcastItem item = onlyItem(
        "<item><title>Version 2.0</title>"
        "<sparkle:releaseNotesLink>https://example.com/notes</sparkle:releaseNotesLink>"
        "<link>https://example.com/</link>"
        "<pubDate>Tue, 10 Jun 2025 12:00:00 +0000</pubDate>"
        "<sparkle:minimumSystemVersion>13.0</sparkle:minimumSystemVersion>"
        "<sparkle:maximumSystemVersion>15.9</sparkle:maximumSystemVersion>"
        "<enclosure url=\" \thttps://example.com/app.zip\t \" sparkle:version=\"200\""
        " sparkle:shortVersionString=\"2.0\" sparkle:os=\"macos\" length=\"1\"/>"
        "</item>");
    EXPECT_EQ(item.title, text("Version 2.0"));
    EXPECT_EQ(item.version, text("200"));
    EXPECT_EQ(item.shortVersion, text("2.0"));
    EXPECT_EQ(item.releaseNotesLink, url("https://example.com/notes"));
    EXPECT_EQ(item.link, url("https://example.com/"));
    EXPECT_EQ(item.downloadURL, url("https://example.com/app.zip"));
    EXPECT_EQ(item.pubDate(), QDateTime(QDate(2025, 6, 10), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(item.minimumSystemVersion, text("13.0"));
    EXPECT_EQ(item.maximumSystemVersion, text("15.9"));
    EXPECT_EQ(item.channel, std::nullopt);
    EXPECT_EQ(item.os, text("macos"));
}

TEST(AppcastParser, EnclosureRules)
{
    // Another system's enclosure is skipped; the next one fills the item; a second
    // usable one changes nothing.
    AppcastItem item = onlyItem("<item>"
                                "<enclosure url=\"https://e.com/win.exe\" sparkle:os=\"windows\" sparkle:version=\"9\"/>"
                                "<enclosure url=\"https://e.com/mac.zip\" sparkle:version=\"5\"/>"
                                "<enclosure url=\"https://e.com/other.zip\" sparkle:version=\"6\" sparkle:os=\"macos\"/>"
                                "</item>");
    // The windows enclosure is skipped and mac.zip fills the item. other.zip is ignored, so the
    // version stays 5 and the os stays unset.
    EXPECT_EQ(item.downloadURL, url("https://e.com/mac.zip"));
    EXPECT_EQ(item.version, text("5"));
    EXPECT_EQ(item.os, std::nullopt);

    // A url that does not parse leaves the link absent but takes the versions and os;
    // the next enclosure is read too and may change os.
    item = onlyItem("<item>"
                    "<enclosure url=\"http://exa mple.com/a b\" sparkle:version=\"7\" sparkle:shortVersionString=\"0.7\" sparkle:os=\"macos\"/>"
                    "<enclosure url=\"https://e.com/b.zip\" sparkle:version=\"8\"/>"
                    "</item>");
    // The first enclosure's url does not parse but supplies version 7, short version 0.7 and os
    // macos. The second supplies the URL, and having no os it resets os to none, while the
    // versions stay.
    EXPECT_EQ(item.downloadURL, url("https://e.com/b.zip"));
    EXPECT_EQ(item.version, text("7"));
    EXPECT_EQ(item.shortVersion, text("0.7"));
    EXPECT_EQ(item.os, std::nullopt);

    // "sparkle:os" is compared exactly.
    item = onlyItem("<item><enclosure url=\"https://e.com/c.zip\" sparkle:os=\"macOS\"/></item>");
    // "macOS" differs from "macos" in case, so this enclosure counts as another system's and gives
    // no URL.
    EXPECT_EQ(item.downloadURL, std::nullopt);
}

TEST(AppcastParser, VersionElementsAndAttributesByPosition)
{
    // An element after the enclosure wins; one before it makes the attribute ignored.
    EXPECT_EQ(onlyItem("<item><enclosure url=\"https://e.com/a\" sparkle:version=\"1\"/>"
                       "<sparkle:version>2</sparkle:version></item>").version, text("2"));
    EXPECT_EQ(onlyItem("<item><sparkle:shortVersionString>3.0</sparkle:shortVersionString>"
                       "<enclosure url=\"https://e.com/a\" sparkle:shortVersionString=\"4.0\"/></item>").shortVersion,
              text("3.0"));
    // Attribute values are taken as written.
    EXPECT_EQ(onlyItem("<item><enclosure url=\"https://e.com/a\" sparkle:version=\" 5 \"/></item>").version, text(" 5 "));
}

TEST(AppcastParser, LastValueWinsButTheFirstReleaseNotesLink)
{
    // The full release-notes link comes first and is kept; the later plain links do not replace
    // it.
    const AppcastItem item = onlyItem("<item><title>one</title><title>two</title>"
                                      "<sparkle:fullReleaseNotesLink>https://e.com/full</sparkle:fullReleaseNotesLink>"
                                      "<sparkle:releaseNotesLink>https://e.com/first</sparkle:releaseNotesLink>"
                                      "<sparkle:releaseNotesLink>https://e.com/second</sparkle:releaseNotesLink>"
                                      "<sparkle:channel>beta</sparkle:channel></item>");
    EXPECT_EQ(item.title, text("two"));
    EXPECT_EQ(item.releaseNotesLink, url("https://e.com/full"));
    EXPECT_EQ(item.channel, text("beta"));

    // A last date that does not read leaves the item without one.
    const AppcastItem dated = onlyItem("<item><pubDate>Tue, 10 Jun 2025 12:00:00 +0000</pubDate>"
                                       "<pubDate>sometime</pubDate></item>");
    // The last pubDate cannot be read, and it clears the date read earlier.
    EXPECT_EQ(dated.pubDate(), std::nullopt);
    // A release-notes link that does not parse leaves room for the next one.
    EXPECT_EQ(onlyItem("<item><sparkle:releaseNotesLink>http://a b</sparkle:releaseNotesLink>"
                       "<sparkle:releaseNotesLink>https://e.com/n</sparkle:releaseNotesLink></item>").releaseNotesLink,
              url("https://e.com/n"));
}

TEST(AppcastParser, TextBelongsToAnElementOnlyAfterItsLastChild)
{
    // Whitespace around the title is trimmed. Text that comes before a child element is lost, text
    // after the last child is kept, and CDATA text is trimmed like plain text.
    const AppcastItem item = onlyItem("<item><title>\n   Spaced Title \t\n</title>"
                                      "<link>   </link>"
                                      "<sparkle:channel>lost<x/></sparkle:channel>"
                                      "<sparkle:version><x/>kept</sparkle:version>"
                                      "<description><![CDATA[<b>ignored</b>]]></description>"
                                      "<sparkle:shortVersionString><![CDATA[ 1.5 ]]></sparkle:shortVersionString>"
                                      "</item>");
    EXPECT_EQ(item.title, text("Spaced Title"));
    EXPECT_EQ(item.link, std::nullopt);    // only white space: unchanged
    EXPECT_EQ(item.channel, std::nullopt); // its text came before a child
    EXPECT_EQ(item.version, text("kept"));
    EXPECT_EQ(item.shortVersion, text("1.5"));
}

TEST(AppcastParser, ChannelFieldsAndUnfinishedItemsAreNotItems)
{
    // The first item is never closed before the next one opens, so only the two closed items a and
    // b are returned.
    const QList<AppcastItem> items = itemsOf("<item><title>dropped</title>"
                                             "<item><title>a</title></item>"
                                             "<item><title>b</title></item>");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].title, text("a"));
    EXPECT_EQ(items[1].title, text("b"));
    EXPECT_EQ(items[0].link, std::nullopt); // the channel's link is not the item's
}

struct DocumentCase
{
    const char* label;
    QByteArray document;
    std::optional<int> count; // nothing: unreadable
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.label; }

class AppcastDocuments : public ::testing::TestWithParam<DocumentCase>
{
};

TEST_P(AppcastDocuments, ReadOrRefused)
{
    const std::optional<QList<AppcastItem>> items = AppcastParser::parse(GetParam().document);
    // Refusal must match the case: a count means a readable document, and no count means a refused
    // one.
    ASSERT_EQ(items.has_value(), GetParam().count.has_value());
    if (items) {
        EXPECT_EQ(items->size(), *GetParam().count);
    }
}

// A document that breaks after complete items still returns those items. Non-XML or empty input is
// refused, while a channel with no items gives zero. Depth counts rss, channel and item as 3, so
// 61 nested x elements reach 64 levels and 62 reach 65. Any document type definition, whether it
// declares internal or external entities, is refused outright.
INSTANTIATE_TEST_SUITE_P(Cases, AppcastDocuments, ::testing::Values(
    DocumentCase{"BrokenAfterTwoItems", QByteArrayLiteral("<rss><channel><item><title>1</title></item>"
                                                          "<item><title>2</title></item><item><title>3</ti"), 2},
    DocumentCase{"MismatchedTagAfterOne", QByteArrayLiteral("<rss><channel><item></item><item></wrong>"), 1},
    DocumentCase{"NotXml", QByteArrayLiteral("{\"json\": true}"), std::nullopt},
    DocumentCase{"Empty", QByteArray(), std::nullopt},
    DocumentCase{"NoItems", QByteArrayLiteral("<rss><channel><title>t</title></channel></rss>"), 0},
    // No document type definition is read, so none of its entities can expand.
    DocumentCase{"InternalEntities", QByteArrayLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<rss><channel><item><title>&b;</title></item></channel></rss>"), std::nullopt},
    // Depth is counted from the document's root: 64 levels are read, 65 are not.
    DocumentCase{"SixtyFourLevels", "<rss><channel><item>" + QByteArray("<x>").repeated(61)
                                        + QByteArray("</x>").repeated(61) + "</item></channel></rss>", 1},
    DocumentCase{"SixtyFiveLevels", "<rss><channel><item>" + QByteArray("<x>").repeated(62)
                                        + QByteArray("</x>").repeated(62) + "</item></channel></rss>", std::nullopt},
    DocumentCase{"ExternalEntity", QByteArrayLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<rss><channel><item><title>&x;</title></item></channel></rss>"), std::nullopt}),
    [](const ::testing::TestParamInfo<DocumentCase>& param) { return std::string(param.param.label); });

// 8 MiB of empty items, or of nested elements after one item: reading stops at
// 20,000 items or 64 levels, with the items completed before.
TEST(AppcastParser, HostileFeedsStopAtTheirBound)
{
    // manyItems holds 8 MiB / 7 = 1,198,372 empty items, and parsing returns only the first
    // 20,000. deepElements opens 2,796,202 elements after one complete item and keeps just that
    // item.
    const qsizetype size = 8 * 1024 * 1024;
    const QByteArray manyItems = "<rss><channel>" + QByteArray("<item/>").repeated(size / 7);
    const QByteArray deepElements = "<rss><channel><item><title>1</title></item>" + QByteArray("<a>").repeated(size / 3);
    const std::optional<QList<AppcastItem>> many = AppcastParser::parse(manyItems);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->size(), 20'000);
    const std::optional<QList<AppcastItem>> deep = AppcastParser::parse(deepElements);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->size(), 1);
}

} // namespace
