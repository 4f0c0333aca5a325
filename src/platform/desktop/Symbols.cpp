/*
 * Maps the symbol names the screens use onto Material Icons glyphs through one constant table, and
 * builds the fonts the screens draw with. A lookup hash over that table is built on the first
 * lookup and then shared by materialName() and glyph(). Names absent from the table resolve to a
 * single fallback entry. loadFonts() registers the bundled font files at most once per process,
 * and only for families the font database does not already know. iconFont(), textFont() and
 * monoFont() then build fonts of those families at a given pixel size.
 */
#include "platform/desktop/Symbols.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>

#include <mutex>
#include <utility>

namespace Symbols {

namespace {

// One row of the table, holding plain C strings and a codepoint so that the whole table stays
// constexpr and needs no construction at start-up.
struct Entry
{
    const char* symbol;   // the system symbol name the screens use
    const char* material; // the Material Icons name drawn for it
    char32_t codepoint;   // that icon's codepoint in MaterialIcons-Regular.ttf
};

// Closest Material icon for every symbol the screens name.
constexpr Entry table[] = {
    {"accessibility", "accessibility", 0xe84e},
    {"app.dashed", "crop_free", 0xe3c2},
    {"apps.iphone", "phone_iphone", 0xe325},
    {"archivebox.fill", "inventory_2", 0xe1a1},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"arrow.counterclockwise", "replay", 0xe042},
    {"arrow.down.circle", "arrow_circle_down", 0xf181},
    {"arrow.down.circle.fill", "arrow_circle_down", 0xf181},
    {"arrow.right", "arrow_forward", 0xe5c8},
    {"arrow.up.circle", "arrow_circle_up", 0xf182},
    {"arrow.up.circle.fill", "arrow_circle_up", 0xf182},
    {"arrow.up.forward.app", "open_in_new", 0xe89e},
    {"arrow.uturn.backward", "undo", 0xe166},
    {"bag", "shopping_bag", 0xf1cc},
    {"battery.100.bolt", "battery_charging_full", 0xe1a3},
    {"battery.50", "battery_4_bar", 0xebe2},
    {"battery.75", "battery_6_bar", 0xebd2},
    {"bell.badge", "notifications_active", 0xe7f7},
    {"bolt.fill", "bolt", 0xea0b},
    {"bolt.horizontal.circle.fill", "offline_bolt", 0xe932},
    {"bolt.horizontal.fill", "electric_bolt", 0xec1c},
    {"cable.connector", "usb", 0xe1e0},
    {"cable.connector.horizontal", "cable", 0xefe6},
    {"calendar", "calendar_today", 0xe935},
    {"camera.fill", "photo_camera", 0xe412},
    {"camera.viewfinder", "screenshot", 0xf056},
    {"chart.pie.fill", "pie_chart", 0xe6c4},
    {"chart.xyaxis.line", "show_chart", 0xe6e1},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"checkmark.seal.fill", "verified", 0xef76},
    {"checkmark.shield.fill", "verified_user", 0xe8e8},
    {"checkmark.square", "check_box", 0xe834},
    {"checkmark.square.fill", "check_box", 0xe834},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"chevron.up", "expand_less", 0xe5ce},
    {"circle.hexagongrid.fill", "cookie", 0xeaac},
    {"clock", "schedule", 0xe8b5},
    {"clock.arrow.circlepath", "history", 0xe889},
    {"computermouse", "mouse", 0xe323},
    {"cpu", "memory", 0xe322},
    {"crown", "workspace_premium", 0xe7af},
    {"crown.fill", "workspace_premium", 0xe7af},
    {"cube.fill", "view_in_ar", 0xe9fe},
    {"cube.transparent", "view_in_ar", 0xe9fe},
    {"doc", "insert_drive_file", 0xe24d},
    {"doc.on.clipboard", "content_paste", 0xe14f},
    {"doc.on.doc.fill", "file_copy", 0xe173},
    {"doc.text", "description", 0xe873},
    {"dot.radiowaves.left.and.right", "bluetooth", 0xe1a7},
    {"exclamationmark.circle.fill", "error", 0xe000},
    {"exclamationmark.octagon.fill", "report", 0xe160},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"externaldrive.fill", "storage", 0xe1db},
    {"eye.trianglebadge.exclamationmark", "privacy_tip", 0xf0dc},
    {"film", "movie", 0xe02c},
    {"folder", "folder", 0xe2c7},
    {"folder.fill.badge.gearshape", "source", 0xf1c4},
    {"gamecontroller", "sports_esports", 0xea28},
    {"gauge.with.dots.needle.33percent", "speed", 0xe9e4},
    {"gearshape", "settings", 0xe8b8},
    {"gearshape.fill", "settings", 0xe8b8},
    {"gearshape.2.fill", "miscellaneous_services", 0xf10c},
    {"globe", "public", 0xe80b},
    {"hammer", "hardware", 0xea59},
    {"hammer.fill", "hardware", 0xea59},
    {"hand.raised.fill", "pan_tool", 0xe925},
    {"hand.raised.slash.fill", "do_not_touch", 0xf1b0},
    {"headphones", "headphones", 0xf01f},
    {"info.circle", "info", 0xe88e},
    {"internaldrive", "storage", 0xe1db},
    {"internaldrive.fill", "storage", 0xe1db},
    {"ipad.and.iphone", "devices", 0xe1b1},
    {"iphone", "phone_iphone", 0xe325},
    {"keyboard", "keyboard", 0xe312},
    {"laptopcomputer", "laptop_mac", 0xe320},
    {"line.3.horizontal.decrease", "filter_list", 0xe152},
    {"list.bullet", "format_list_bulleted", 0xe241},
    {"list.bullet.rectangle", "list_alt", 0xe0ee},
    {"lock.fill", "lock", 0xe897},
    {"lock.shield", "security", 0xe32a},
    {"magnifyingglass", "search", 0xe8b6},
    {"memorychip", "memory", 0xe322},
    {"mic.fill", "mic", 0xe029},
    {"minus.square.fill", "indeterminate_check_box", 0xe909},
    {"moon.zzz.fill", "bedtime", 0xef44},
    {"mug.fill", "local_cafe", 0xe541},
    {"music.note", "music_note", 0xe405},
    {"network", "lan", 0xeb2f},
    {"opticaldiscdrive", "album", 0xe019},
    {"paperclip", "attach_file", 0xe226},
    {"person.crop.circle", "account_circle", 0xe853},
    {"person.crop.circle.fill", "account_circle", 0xe853},
    {"photo.fill", "photo", 0xe410},
    {"photo.on.rectangle", "photo_library", 0xe413},
    {"photo.on.rectangle.angled", "photo_library", 0xe413},
    {"plus", "add", 0xe145},
    {"power", "power_settings_new", 0xe8ac},
    {"powerplug.fill", "power", 0xe63c},
    {"puzzlepiece.extension.fill", "extension", 0xe87b},
    {"rectangle.and.hand.point.up.left", "touch_app", 0xe913},
    {"rectangle.dashed.badge.record", "screen_share", 0xe0e2},
    {"shippingbox", "inventory_2", 0xe1a1},
    {"shippingbox.circle.fill", "inventory_2", 0xe1a1},
    {"shippingbox.fill", "inventory_2", 0xe1a1},
    {"sparkles", "auto_awesome", 0xe65f},
    {"sparkles.rectangle.stack", "cleaning_services", 0xf0ff},
    {"speedometer", "speed", 0xe9e4},
    {"square", "check_box_outline_blank", 0xe835},
    {"square.on.square", "filter_none", 0xe3e0},
    {"square.stack.3d.up.fill", "layers", 0xe53b},
    {"stop.fill", "stop", 0xe047},
    {"swift", "code", 0xe86f},
    {"terminal", "terminal", 0xeb8e},
    {"terminal.fill", "terminal", 0xeb8e},
    {"text.cursor", "text_fields", 0xe262},
    {"thermometer.medium", "thermostat", 0xf076},
    {"trash", "delete", 0xe872},
    {"wand.and.stars", "auto_fix_high", 0xe663},
    {"wifi", "wifi", 0xe63e},
    {"wrench.and.screwdriver.fill", "handyman", 0xf10b},
    {"xmark", "close", 0xe5cd},
    {"xmark.bin", "delete_forever", 0xe92b},
    {"xmark.bin.fill", "delete_forever", 0xe92b},
    {"xmark.circle.fill", "cancel", 0xe5c9},
};

// The entry returned for any name not in the table; it is never inserted into the hash, so it
// cannot be found by name.
constexpr Entry unknown{"", "help_outline", 0xe8fd};

// These family names must match the names the font files register. loadFonts() checks them with
// hasFamily(), and every font built here asks for them by name.
const QString iconFamily = QStringLiteral("Material Icons");
const QString textFamily = QStringLiteral("Inter");

// Returns a reference that stays valid for the whole run, since it points either into the static
// table or at the static fallback entry.
const Entry& entryFor(const QString& symbol)
{
    // Built on the first call only; the language makes the initialisation of a static local run
    // once, even when several threads call this at the same time.
    static const QHash<QString, const Entry*> bySymbol = [] {
        QHash<QString, const Entry*> entries;
        for (const Entry& entry : table)
            entries.insert(QLatin1String(entry.symbol), &entry);
        return entries;
    }();
    // value() gives a null pointer for a missing key. For example, "sparkles" finds its row and
    // gives "auto_awesome", while a name not in the table gives the fallback entry,
    // "help_outline".
    const Entry* entry = bySymbol.value(symbol);
    return entry ? *entry : unknown;
}

// Each family with the files that hold it.
QList<std::pair<QString, QStringList>> fontFiles()
{
    // %1 takes each weight name in turn, so "Bold" gives .../Inter-Bold.otf.
    const QString inter = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-%1.otf");
    return {{textFamily,
             {inter.arg(QStringLiteral("Regular")), inter.arg(QStringLiteral("Medium")),
              inter.arg(QStringLiteral("SemiBold")), inter.arg(QStringLiteral("Bold"))}},
            {iconFamily,
             {QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")}}};
}

// Shared by the icon and text fonts. The size is rounded and then raised to at least 1, so a
// request of 0.4 px rounds to 0 and becomes 1; setPixelSize() does not take a size of zero.
QFont sizedFont(const QString& family, qreal pixelSize)
{
    QFont font(family);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

} // namespace

void loadFonts()
{
    // call_once makes later calls return at once, and a second caller that arrives while the first
    // is still loading waits for it to finish.
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // A family the system's font configuration already has is not read again:
        // adding a file parses all of it, on the way to the first frame.
        for (const auto& [family, files] : fontFiles()) {
            // Skips the whole family, so none of its files are read when the system already
            // provides the family.
            if (QFontDatabase::hasFamily(family))
                continue;
            for (const QString& file : files) {
                // A missing file is passed over without any message. The result of
                // addApplicationFont() is not checked either.
                if (QFile::exists(file))
                    QFontDatabase::addApplicationFont(file);
            }
        }
    });
}

QString materialName(const QString& symbol)
{
    // For a name not in the table this returns "help_outline".
    return QLatin1String(entryFor(symbol).material);
}

// Builds a one-character string from the entry's codepoint. The text only shows as the icon when
// it is drawn with iconFont().
QString glyph(const QString& symbol)
{
    const char32_t codepoint = entryFor(symbol).codepoint;
    return QString::fromUcs4(&codepoint, 1);
}

// Lists the names in table order. The fallback entry is not included. A Material name used by
// several symbols appears once under each of those symbols.
QStringList knownSymbols()
{
    QStringList symbols;
    for (const Entry& entry : table)
        symbols.append(QLatin1String(entry.symbol));
    return symbols;
}

QFont iconFont(qreal pixelSize)
{
    QFont font = sizedFont(iconFamily, pixelSize);
    // Without font merging, Qt does not draw a missing codepoint from another installed font. Such
    // a codepoint therefore cannot show up as some unrelated character from a fallback font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont textFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = sizedFont(textFamily, pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monoFont(qreal pixelSize)
{
    // Starts from the desktop's own fixed-width font, so its family and other settings follow the
    // system. Only the pixel size is set here.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(pixelSize));
    return font;
}

} // namespace Symbols
