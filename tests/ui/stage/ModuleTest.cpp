/*
 * Pins down Module's fixed catalogue: case order, raw values, titles, icons, parsing, sidebar
 * grouping and colours. The table below is the expected data, and allCases is compared against it
 * index by index. Adding a case therefore means adding a row here at its declaration position.
 */
#include "ui/stage/Module.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Holds one expected entry: the enum case, and the raw value, title and symbol name it must
// report.
struct Row {
    Module::Case module;
    const char* rawValue;
    const char* title;
    const char* icon;
};

// Rows follow the enum's declaration order. Raw values and icons are read as Latin-1 and titles as
// UTF-8.
const Row catalogue[] = {
    {Module::smartScan, "smartScan", "Smart Scan", "sparkles"},
    {Module::cleanup, "cleanup", "Cleanup", "wand.and.stars"},
    {Module::largeFiles, "largeFiles", "Large & Old Files", "archivebox.fill"},
    {Module::dozozEdor, "dozozEdor", "Dozoz Edor", "chart.pie.fill"},
    {Module::duplicates, "duplicates", "Duplicates", "doc.on.doc.fill"},
    {Module::uninstaller, "uninstaller", "Uninstaller", "xmark.bin.fill"},
    {Module::performance, "performance", "Performance", "bolt.fill"},
    {Module::startup, "startup", "Startup & Security", "checkmark.shield.fill"},
    {Module::privacy, "privacy", "Privacy", "hand.raised.fill"},
    {Module::hardware, "hardware", "Battery & Hardware", "cpu"},
    {Module::updater, "updater", "App Updater", "arrow.down.circle.fill"},
    {Module::devtools, "devtools", "Developer Tools", "hammer.fill"},
    {Module::similarPhotos, "similarPhotos", "Similar Photos", "photo.on.rectangle.angled"},
    {Module::history, "history", "History & Undo", "clock.arrow.circlepath"},
    {Module::settings, "settings", "Settings", "gearshape.fill"},
};

TEST(ModuleTest, AllCasesAreTheFifteenScreensInDeclarationOrder)
{
    const QList<Module>& all = Module::allCases();
    ASSERT_EQ(all.size(), 15);
    for (int i = 0; i < 15; ++i) {
        // Streaming i into the failure message names the index that differs.
        EXPECT_EQ(all[i], catalogue[i].module) << i;
        EXPECT_EQ(all[i].rawValue(), QString::fromLatin1(catalogue[i].rawValue));
        EXPECT_EQ(all[i].title(), QString::fromUtf8(catalogue[i].title));
        EXPECT_EQ(all[i].icon(), QString::fromLatin1(catalogue[i].icon));
    }
    EXPECT_EQ(all.first(), Module::smartScan);
    EXPECT_EQ(all.last(), Module::settings);
}

TEST(ModuleTest, RawValueRoundTripsAndIsTheId)
{
    for (Module module : Module::allCases()) {
        // rawValue doubles as id, and fromRawValue must turn each one back into the same case.
        EXPECT_EQ(module.id(), module.rawValue());
        const std::optional<Module> parsed = Module::fromRawValue(module.rawValue());
        ASSERT_TRUE(parsed.has_value()) << module.rawValue().toStdString();
        EXPECT_EQ(*parsed, module);
    }
}

TEST(ModuleTest, FromRawValueMatchesWholeTextCaseSensitively)
{
    EXPECT_EQ(Module::fromRawValue(QStringLiteral("devtools")), Module(Module::devtools));
    // Near misses are all rejected: other casing, a leading or trailing space, and the empty
    // string. Matching is exact, with no trimming or case folding.
    for (const char* text : {"devTools", "DevTools", "SmartScan", "smartscan", "smartScan ", " smartScan", "", "similarphotos"})
        EXPECT_FALSE(Module::fromRawValue(QString::fromLatin1(text)).has_value()) << '"' << text << '"';
}

TEST(ModuleTest, GroupsHoldEveryCaseOnceInSidebarOrder)
{
    const QList<QList<Module>>& groups = Module::groups();
    ASSERT_EQ(groups.size(), 6);
    // The sizes 1 + 6 + 2 + 2 + 2 + 2 sum to 15. Together with the distinct check, this means
    // every case appears exactly once.
    const QList<qsizetype> sizes = {1, 6, 2, 2, 2, 2};
    QList<Module> flat;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].size(), sizes[i]) << "group " << i;
        flat += groups[i];
    }
    ASSERT_EQ(flat.size(), 15);
    // A set of raw values catches a case listed twice, even when the total still comes to 15.
    QSet<QString> distinct;
    for (Module module : flat)
        distinct.insert(module.rawValue());
    EXPECT_EQ(distinct.size(), 15);

    // Sidebar order differs from declaration order: similarPhotos, declared after devtools, must
    // come before it, and privacy before startup.
    EXPECT_LT(flat.indexOf(Module::similarPhotos), flat.indexOf(Module::devtools));
    EXPECT_LT(flat.indexOf(Module::privacy), flat.indexOf(Module::startup));
    EXPECT_EQ(groups[0], QList<Module>{Module::smartScan});
    EXPECT_EQ(groups[5], (QList<Module>{Module::history, Module::settings}));
}

TEST(ModuleTest, ColoursAreOpaqueSrgb)
{
    for (Module module : Module::allCases()) {
        EXPECT_EQ(module.tint().alpha(), 255) << module.rawValue().toStdString();
        for (const QColor& color : module.gradient())
            EXPECT_EQ(color.alpha(), 255) << module.rawValue().toStdString();
    }
    EXPECT_EQ(Module(Module::cleanup).tint(), QColor(74, 222, 128));
    const auto smartScan = Module(Module::smartScan).gradient();
    // Indexing up to 2 expects each gradient to have at least three stops.
    EXPECT_EQ(smartScan[0], QColor(20, 26, 74));
    EXPECT_EQ(smartScan[1], QColor(43, 42, 122));
    EXPECT_EQ(smartScan[2], QColor(13, 94, 107));
    EXPECT_EQ(Module(Module::settings).gradient()[2], QColor(56, 61, 74));
}

} // namespace
