/*
 * Checks that every symbol the Symbols table knows resolves to a real glyph of the installed icon
 * font. The expected codepoints come from a stylesheet list shipped with the font package, parsed
 * into a name-to-codepoint map. Each symbol's icon name must be in that map, and its glyph string
 * must be exactly that one code point. The fixture tests skip when the list is absent, and the
 * last test renders a glyph offscreen to show that the loaded fonts actually draw.
 */
#include "platform/desktop/Symbols.h"

#include "ui/stage/Module.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>

namespace {

const QString codepointList =
    QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
const QString iconFontFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

// Material icon name → codepoint, from the font package's list: `"name": e8fd,`.
QHash<QString, char32_t> materialCodepoints()
{
    QHash<QString, char32_t> codepoints;
    QFile file(codepointList);
    // A missing list gives an empty map, which SetUp turns into a skip rather than a string of
    // failures.
    if (!file.open(QIODevice::ReadOnly))
        return codepoints;
    // Captures the name and the hex digits from lines shaped like the example above; any other
    // line is ignored.
    const QRegularExpression entry(QStringLiteral("^\\s*\"([a-z0-9_]+)\":\\s*([0-9a-f]+),"));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = entry.match(QString::fromLatin1(line));
        if (match.hasMatch())
            codepoints.insert(match.captured(1), char32_t(match.captured(2).toUInt(nullptr, 16)));
    }
    return codepoints;
}

char32_t codepointOf(const QString& glyph)
{
    const QList<uint> ucs4 = glyph.toUcs4();
    // A glyph of zero or several code points yields 0, which matches no map entry, so such a glyph
    // fails the comparison.
    return ucs4.size() == 1 ? char32_t(ucs4.first()) : 0;
}

class SymbolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        codepoints = materialCodepoints();
        if (codepoints.isEmpty())
            GTEST_SKIP() << "no Material Icons codepoint list";
    }

    void expectDrawable(const QString& symbol) const
    {
        const QString name = Symbols::materialName(symbol);
        // A failed ASSERT returns only from this helper, so the calling loop goes on to the next
        // symbol.
        ASSERT_TRUE(codepoints.contains(name)) << symbol.toStdString() << " -> " << name.toStdString();
        EXPECT_EQ(codepointOf(Symbols::glyph(symbol)), codepoints.value(name)) << symbol.toStdString();
    }

    QHash<QString, char32_t> codepoints;
};

TEST_F(SymbolsTest, EveryModuleIconMapsOntoAMaterialIcon)
{
    for (const Module& module : Module::allCases()) {
        // help_outline is what unknown symbols map to, so a module icon that maps to it has no
        // entry of its own in the table.
        EXPECT_NE(Symbols::materialName(module.icon()), QStringLiteral("help_outline"))
            << module.icon().toStdString();
        expectDrawable(module.icon());
    }
}

TEST_F(SymbolsTest, EveryTableEntryMapsOntoAMaterialIcon)
{
    const QStringList symbols = Symbols::knownSymbols();
    // Requiring more than 100 entries keeps the loop from passing trivially on an empty or
    // cut-short table.
    EXPECT_GT(symbols.size(), 100);
    for (const QString& symbol : symbols)
        expectDrawable(symbol);
}

TEST_F(SymbolsTest, UnknownSymbolIsAQuestionMark)
{
    EXPECT_EQ(Symbols::materialName(QStringLiteral("no.such.symbol")), QStringLiteral("help_outline"));
    EXPECT_EQ(Symbols::materialName(QStringLiteral("")), QStringLiteral("help_outline"));
    // The fallback glyph itself must be in the font, so an unknown symbol still draws something.
    expectDrawable(QStringLiteral("no.such.symbol"));
}

TEST_F(SymbolsTest, IconFontHoldsEveryGlyph)
{
    const QRawFont font(iconFontFile, 24);
    ASSERT_TRUE(font.isValid());
    for (const QString& symbol : Symbols::knownSymbols())
        EXPECT_TRUE(font.supportsCharacter(codepointOf(Symbols::glyph(symbol)))) << symbol.toStdString();
}

TEST(SymbolsFontTest, FontsLoadAndTheIconRendersOffscreen)
{
    if (!QFile::exists(iconFontFile))
        GTEST_SKIP() << "Material Icons not installed";
    Symbols::loadFonts();
    // The second call must leave both fonts usable; the family checks below run after it.
    Symbols::loadFonts();
    EXPECT_EQ(QFontInfo(Symbols::iconFont(32)).family(), QStringLiteral("Material Icons"));
    EXPECT_EQ(QFontInfo(Symbols::textFont(13, QFont::DemiBold)).family(), QStringLiteral("Inter"));

    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(Symbols::iconFont(48));
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, Symbols::glyph(QStringLiteral("sparkles")));
    }
    // Counts pixels that are more than half opaque. More than 100 of the 64×64 pixels means the
    // glyph left visible ink.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(inked, 100);
}

} // namespace
