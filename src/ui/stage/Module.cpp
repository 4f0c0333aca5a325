/*
 * Gives each module case its title, symbol name, tint and three gradient colours from one table,
 * and its sidebar grouping. A case indexes the table directly, so the table's row order must match
 * the enum's order. Ids go to and from strings through the enum's keys. The lists of all cases and
 * of groups are built once, on first use, and then returned by reference.
 */
#include "ui/stage/Module.h"

#include "util/EnumKeys.h"

namespace {

// One row of module data, kept as plain literals so the table needs no construction at start-up;
// colours become QColor only when asked for.
struct Entry {
    const char* title;
    const char* icon;
    QRgb tint;
    std::array<QRgb, 3> gradient;
};

// Declaration order of Module::Case.
const Entry moduleEntries[] = {
    {"Smart Scan", "sparkles", qRgb(94, 234, 212),
     {qRgb(20, 26, 74), qRgb(43, 42, 122), qRgb(13, 94, 107)}},
    {"Cleanup", "wand.and.stars", qRgb(74, 222, 128),
     {qRgb(7, 38, 30), qRgb(14, 77, 58), qRgb(22, 115, 80)}},
    {"Large & Old Files", "archivebox.fill", qRgb(251, 146, 60),
     {qRgb(46, 18, 6), qRgb(107, 44, 14), qRgb(154, 82, 22)}},
    {"Dozoz Edor", "chart.pie.fill", qRgb(96, 165, 250),
     {qRgb(8, 23, 51), qRgb(18, 58, 125), qRgb(29, 91, 176)}},
    {"Duplicates", "doc.on.doc.fill", qRgb(192, 132, 252),
     {qRgb(28, 10, 53), qRgb(61, 26, 112), qRgb(90, 45, 154)}},
    {"Uninstaller", "xmark.bin.fill", qRgb(56, 189, 248),
     {qRgb(4, 32, 47), qRgb(10, 71, 102), qRgb(19, 108, 146)}},
    {"Performance", "bolt.fill", qRgb(251, 191, 36),
     {qRgb(42, 20, 4), qRgb(94, 48, 8), qRgb(140, 84, 16)}},
    {"Startup & Security", "checkmark.shield.fill", qRgb(244, 114, 182),
     {qRgb(42, 10, 30), qRgb(90, 20, 66), qRgb(134, 35, 106)}},
    {"Privacy", "hand.raised.fill", qRgb(232, 121, 249),
     {qRgb(34, 10, 46), qRgb(74, 19, 96), qRgb(110, 33, 144)}},
    {"Battery & Hardware", "cpu", qRgb(45, 212, 191),
     {qRgb(3, 32, 30), qRgb(10, 68, 64), qRgb(17, 102, 96)}},
    {"App Updater", "arrow.down.circle.fill", qRgb(129, 140, 248),
     {qRgb(16, 18, 58), qRgb(37, 42, 110), qRgb(58, 63, 154)}},
    {"Developer Tools", "hammer.fill", qRgb(163, 230, 53),
     {qRgb(20, 31, 6), qRgb(43, 66, 12), qRgb(63, 94, 18)}},
    {"Similar Photos", "photo.on.rectangle.angled", qRgb(253, 164, 175),
     {qRgb(46, 11, 20), qRgb(92, 26, 44), qRgb(138, 46, 69)}},
    {"History & Undo", "clock.arrow.circlepath", qRgb(147, 197, 253),
     {qRgb(11, 22, 38), qRgb(22, 48, 79), qRgb(33, 72, 115)}},
    {"Settings", "gearshape.fill", qRgb(203, 213, 225),
     {qRgb(20, 22, 28), qRgb(38, 42, 51), qRgb(56, 61, 74)}},
};

// The static_assert catches a table that is longer or shorter than the enum. It cannot catch two
// rows that are swapped.
constexpr int caseCount = int(std::size(moduleEntries));
static_assert(caseCount == Module::settings + 1, "one entry per case");

// No range check: any Case value indexes the table, so it relies on the count assertion above.
const Entry& entry(Module::Case c) { return moduleEntries[c]; }

} // namespace

// An unknown string gives nullopt rather than a default module.
std::optional<Module> Module::fromRawValue(const QString& raw)
{
    const std::optional<Case> found = EnumKeys::fromKey<Case>(raw);
    return found ? std::optional<Module>(*found) : std::nullopt;
}

const QList<Module>& Module::allCases()
{
    // Built on the first call, in the enum's declaration order.
    static const QList<Module> cases = EnumKeys::values<Case, Module>();
    return cases;
}

const QList<QList<Module>>& Module::groups()
{
    // The six groups hold all fifteen cases between them, each exactly once, in sidebar order
    // rather than declaration order.
    static const QList<QList<Module>> sidebarGroups = {
        {smartScan},
        {cleanup, largeFiles, dozozEdor, duplicates, similarPhotos, devtools},
        {privacy, startup},
        {uninstaller, updater},
        {performance, hardware},
        {history, settings},
    };
    return sidebarGroups;
}

QString Module::rawValue() const { return EnumKeys::key(m_case); }
QString Module::title() const { return QString::fromLatin1(entry(m_case).title); }
QString Module::icon() const { return QString::fromLatin1(entry(m_case).icon); }
QColor Module::tint() const { return QColor(entry(m_case).tint); }

std::array<QColor, 3> Module::gradient() const
{
    // Each stored QRgb becomes a fully opaque QColor.
    const auto& g = entry(m_case).gradient;
    return {QColor(g[0]), QColor(g[1]), QColor(g[2])};
}

#include "moc_Module.cpp"
