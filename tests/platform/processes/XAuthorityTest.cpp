/*
 * Builds X authority file contents entry by entry and checks two things: that XAuthority::find
 * returns the data of the first entry that fits the local family, the address "host", display "0"
 * and the cookie kind, and that fileOf picks which file to read. Each case prints its file in hex
 * when it fails.
 */
#include "platform/processes/XAuthority.h"

#include <gtest/gtest.h>

namespace {

// Writes the length as two big-endian bytes, then the bytes themselves: "host" becomes 00 04
// followed by its four letters.
QByteArray counted(const QByteArray& field)
{
    return QByteArray(1, char(field.size() >> 8)) + char(field.size() & 0xff) + field;
}

// Writes the family as two big-endian bytes, then the address, display number, authorization name
// and data, each with its length in front.
QByteArray entry(uint16_t family, const QByteArray& address, const QByteArray& number, const QByteArray& name,
                 const QByteArray& data)
{
    return QByteArray(1, char(family >> 8)) + char(family & 0xff) + counted(address) + counted(number) + counted(name)
           + counted(data);
}

const QByteArray cookie = QByteArrayLiteral("MIT-MAGIC-COOKIE-1");

// The cookie shown is the first that names this host (or any) and the display (or
// any), of the one kind shown; a file cut short shows none, never a piece of one.
TEST(XAuthorityTest, TheFirstFittingCookieIsShown)
{
    const QByteArray other = entry(XAuthority::familyLocal, "other", "0", cookie, "o");
    const QByteArray wrongDisplay = entry(XAuthority::familyLocal, "host", "1", cookie, "1");
    const QByteArray xdm = entry(XAuthority::familyLocal, "host", "0", "XDM-AUTHORIZATION-1", "x");
    const QByteArray mine = entry(XAuthority::familyLocal, "host", "0", cookie, "mine");
    const QByteArray anyDisplay = entry(XAuthority::familyLocal, "host", "", cookie, "any display");
    const QByteArray wild = entry(XAuthority::familyWild, "", "", cookie, "wild");
    struct Case
    {
        QByteArray file;
        std::optional<QByteArray> data;
    };
    // In the second case the wildcard comes first, which shows that file order decides and not how
    // closely an entry fits. The fifth case drops the last byte of the matching entry's data, so a
    // readable entry before it still yields nothing.
    const QList<Case> cases{
        {other + wrongDisplay + xdm + mine + wild, QByteArray("mine")},
        {wild + mine, QByteArray("wild")},
        {anyDisplay, QByteArray("any display")},
        {other + wrongDisplay + xdm, std::nullopt},
        {other + mine.left(mine.size() - 1), std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<XAuthority::Cookie> found = XAuthority::find(c.file, XAuthority::familyLocal, "host", "0");
        EXPECT_EQ(found ? std::optional(found->data) : std::nullopt, c.data) << c.file.toHex().constData();
    }
    EXPECT_EQ(XAuthority::fileOf({}, QStringLiteral("/home/u")), QStringLiteral("/home/u/.Xauthority"));
    EXPECT_EQ(XAuthority::fileOf(QStringLiteral("/run/a"), QStringLiteral("/home/u")), QStringLiteral("/run/a"));
}

} // namespace
