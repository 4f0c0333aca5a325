/*
 * Turns the command-line arguments into a LaunchSwitches value and builds the texts printed for
 * help and version. Each switch is looked up on its own, so the order of the arguments does not
 * matter. Which switch wins over another is left to the caller.
 */
#include "app/LaunchSwitches.h"

#include "app/FootprintReport.h"

namespace {

// The argument after the first `name`; nothing when the switch is absent or last.
std::optional<QString> valueAfter(const QStringList& arguments, const QString& name)
{
    // For {"brimstack", "--shots"} `at` is 1, and 1 + 1 >= 2, so no value is returned.
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

} // namespace

LaunchSwitches LaunchSwitches::read(const QStringList& arguments)
{
    LaunchSwitches switches;
    // Parsing "--footprint" is left to FootprintReport, so its rules are kept in one place.
    switches.footprintPath = FootprintReport::requestedPath(arguments);
    switches.shotsFolder = valueAfter(arguments, QStringLiteral("--shots"));
    // contains matches whole arguments only, so "--layer" is set even without "--shots".
    switches.layer = arguments.contains(QStringLiteral("--layer"));
    switches.help = arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
    switches.version = arguments.contains(QStringLiteral("--version"));
    return switches;
}

// The README's path fills the %1 in the last line. The text ends with a newline so that it can be
// printed as it is.
QString LaunchSwitches::usage(const QString& readmePath)
{
    return QStringLiteral(
               "Usage: brimstack [--footprint PATH | --shots FOLDER [--layer]]\n"
               "\n"
               "Brimstack keeps a desktop tidy: it finds junk, large and duplicate files, what apps leave\n"
               "behind and what starts with your computer, and removes only what you confirm, through the\n"
               "Trash and a history you can restore from. Without a switch it opens its window.\n"
               "\n"
               "  --footprint PATH  print the app at PATH (an AppImage or app bundle), the files it\n"
               "                    keeps and its running processes, then exit\n"
               "  --shots FOLDER    render the main screens into PNG files in FOLDER, then exit;\n"
               "                    needs no display\n"
               "  --layer           with --shots: draw each screen through a bitmap at the screen's scale\n"
               "  -h, --help        print this help and exit\n"
               "  --version         print the version and exit\n"
               "\n"
               "More in the README: %1\n")
        .arg(readmePath);
}

// Ends with a newline, like the usage text.
QString LaunchSwitches::versionLine(const QString& version)
{
    return QStringLiteral("Brimstack %1\n").arg(version);
}
