// How long the Uninstaller screen takes to appear, and then to list its applications,
// with one hostile AppImage (a directory loop in a wide folder) in ~/Applications:
// `bench_uninstaller_screen [WIDTH]`. Run it under /usr/bin/time -v for the peak memory.
#include "platform/desktop/UserDefaults.h"
#include "removal/Exclusions.h"
#include "support/AppImageMaker.h"
#include "support/SquashBuilder.h"
#include "uninstaller/UninstallerModel.h"
#include "uninstaller/UninstallerView.h"
#include "util/Pools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("BRIMSTACK_SYSROOT", home.path().toUtf8());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qunsetenv(variable);
    QApplication app(argc, argv);
    const int width = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 19990;
    QDir().mkpath(home.filePath(QStringLiteral("Applications")));
    QFile image(home.filePath(QStringLiteral("Applications/Loop.AppImage")));
    if (!image.open(QIODevice::WriteOnly)
        || !image.write(AppImageMaker::elfHeader(2) + SquashBuilder::directoryLoop(width).build()))
        return 1;
    image.close();

    UserDefaults defaults;
    Exclusions exclusions(defaults);
    Pools pools;
    UninstallerModel model(pools, exclusions, UninstallerModel::Services::system({}));
    QElapsedTimer timer;
    timer.start();
    UninstallerView view(model);
    view.resize(1100, 700);
    view.show();
    QCoreApplication::processEvents();
    const qint64 shown = timer.elapsed();
    const bool listed = QTest::qWaitFor([&] { return !model.apps().isEmpty(); }, 120000);
    std::printf("screen shown: %lld ms; applications listed: %lld ms (%s)\n", qint64(shown), qint64(timer.elapsed()),
                listed ? "listed" : "not listed after 120 s");
    return 0;
}
