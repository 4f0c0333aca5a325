#include "app/BrimstackApp.h"
#include "app/FootprintReport.h"
#include "app/LaunchSwitches.h"
#include "app/Shots.h"
#include "app/SingleInstance.h"
#include "platform/files/Paths.h"
#include "removal/AdminHelper.h"
#include "platform/desktop/DecoderMemory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

QStringList processArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

// A switch that only prints: its text on standard output, and success.
int printText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

// "--footprint PATH" prints its report and ends the process, before anything needs a
// display.
int printFootprintReport(int argc, char** argv, const QString& path)
{
    QCoreApplication core(argc, argv);
    return printText(FootprintReport::text(path));
}

// Another Brimstack runs for this user: it shows its window, and this one leaves.
int handOverToRunningInstance()
{
    if (!SingleInstance::askToShow(Paths::dataFolder()))
        std::fputs("Brimstack is already running.\n", stderr);
    return 0;
}

// Without a display the window cannot open; say so in one line instead of letting
// the platform plugin abort.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    // Run as root by the administrator script: no window, no settings of root's own.
    if (AdminHelper::isAsked(argc, argv))
        return AdminHelper::main(argc, argv);
    const LaunchSwitches switches = LaunchSwitches::read(processArguments(argc, argv));
    if (switches.footprintPath)
        return printFootprintReport(argc, argv, *switches.footprintPath);
    if (switches.help)
        return printText(LaunchSwitches::usage(QStringLiteral(BRIMSTACK_README)));
    if (switches.version)
        return printText(LaunchSwitches::versionLine(QStringLiteral(BRIMSTACK_VERSION)));
    if (switches.shotsFolder) {
        Shots::chooseHeadlessPlatform();
    } else if (!hasDisplay()) {
        std::fputs("Brimstack needs a display; use --shots FOLDER to render its screens without one.\n", stderr);
        return 1;
    }

    DecoderMemory::bound();
    QApplication app(argc, argv);
    BrimstackApp::setUp(app);
    if (switches.shotsFolder) {
        const BrimstackApp root;
        Shots::run(root.context(), *switches.shotsFolder, switches.layer);
        return app.exec();
    }
    SingleInstance instance(Paths::dataFolder());
    if (!instance.claim())
        return handOverToRunningInstance();
    BrimstackApp brimstack;
    if (!instance.holdsLock())
        brimstack.context().removal.refuseChanges(
            QStringLiteral("Nothing was removed: Brimstack couldn't take its lock in %1, and another copy may be "
                           "removing.")
                .arg(Paths::dataFolder()));
    QObject::connect(&instance, &SingleInstance::showRequested, &brimstack, &BrimstackApp::openMainWindow);
    brimstack.launch();
    return app.exec();
}
