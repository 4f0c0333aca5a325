// Runs the privacy scan on the current HOME and prints what it found, with the
// time each step took: `bench_privacy_scan` (point HOME elsewhere to scan a copy).
#include "TypicalNeverTouch.h"
#include "privacy/PrivacyScan.h"
#include "util/Text.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Every line of output passes through here, converted to the locale's 8-bit encoding.
void line(const QString& text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    // The callback is called with each step's name and prints the milliseconds since the clock
    // started, so the time a step took is the difference between two consecutive lines.
    const PrivacyFindings found = PrivacyScan::run(true, [&](const QString& step) {
        line(QStringLiteral("[%1 ms] %2").arg(clock.elapsed()).arg(step));
    }, typicalNeverTouchList());
    // This last time is the whole scan, the final step included.
    line(QStringLiteral("[%1 ms] done").arg(clock.elapsed()));
    for (const PrivBrowserReport& report : found.browsers) {
        // An empty appPath prints as "no".
        line(report.browser.title() + QStringLiteral(": ") + formatBytes(report.total()) + QStringLiteral(", profiles: ")
             + report.profiles.join(QStringLiteral(", ")) + QStringLiteral(", installed: ")
             + report.appPath.value_or(QStringLiteral("no")));
        for (const PrivCategory& category : report.categories) {
            // Categories whose selected flag is set are marked "(ticked)".
            line(QStringLiteral("  ") + category.kind.title() + QStringLiteral(": %1 file(s), ").arg(category.files.size())
                 + formatBytes(category.size()) + (category.selected ? QStringLiteral(" (ticked)") : QString()));
        }
    }
    for (const PrivExtension& extension : found.extensions)
        line(QStringLiteral("extension: ") + extension.browser.title() + QStringLiteral(" / ") + extension.name + u' '
             + extension.version + QStringLiteral(" at ") + extension.location);
    for (const PrivListFile& file : found.recent)
        line(QStringLiteral("recent: ") + file.label + QStringLiteral(" ") + file.path);
    for (const PrivListFile& file : found.shellHistory)
        line(QStringLiteral("history: ") + file.label + QStringLiteral(" ") + file.path + u' ' + formatBytes(file.size));
    // An absent interface or error prints as "none".
    line(QStringLiteral("wifi: interface %1, %2 network(s), error: %3")
             .arg(found.wifi.interface.value_or(QStringLiteral("none")))
             .arg(found.wifi.networks.size())
             .arg(found.wifi.error.value_or(QStringLiteral("none"))));
    // An absent permissions list prints as 0 groups, the same as an empty one.
    line(QStringLiteral("permissions read: %1 group(s)").arg(found.permissions ? found.permissions->size() : 0));
    line(QStringLiteral("thumbnails: ") + formatBytes(found.quickLookSize));
    return 0;
}
