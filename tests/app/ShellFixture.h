#pragma once

#include "app/AppState.h"
#include "monitor/SystemMonitor.h"
#include "platform/FullDiskAccess.h"
#include "platform/Symbols.h"
#include "removal/RemovalCenter.h"
#include "support/TestDir.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>

// A per-test home with the app state, a monitor over sample figures and a
// removal service of its own, as the main window is given them.
class ShellFixture : public ::testing::Test
{
protected:
    Pools pools;

    static void SetUpTestSuite() { Symbols::loadFonts(); }

    ShellFixture()
    {
        home.becomeHome();
        home.createFile(QStringLiteral("proc/stat"), QByteArray("cpu  100 0 100 800 0 0 0 0 0 0\n"));
        home.createFile(QStringLiteral("proc/meminfo"),
                        QByteArray("MemTotal: 16000000 kB\nMemAvailable: 12000000 kB\n"));
        home.createFile(QStringLiteral("proc/uptime"), QByteArray("1000.0 1000.0\n"));
        monitor = std::make_unique<SystemMonitor>(SystemMonitor::Sources {
            home.path(QStringLiteral("proc/stat")), home.path(QStringLiteral("proc/meminfo")),
            home.path(QStringLiteral("proc/uptime")), home.path()});
        removal = std::make_unique<RemovalCenter>(home.path(QStringLiteral("history.json")));
    }

    ~ShellFixture() override { FullDiskAccess::setProbeFile({}); }

    // Makes the app state; call after arranging the user defaults and access.
    AppState& makeState()
    {
        state = std::make_unique<AppState>(*removal, pools);
        return *state;
    }

    // Runs what the event loop has queued, deferred deletions included.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    TestDir home;
    std::unique_ptr<SystemMonitor> monitor;
    std::unique_ptr<RemovalCenter> removal;
    std::unique_ptr<AppState> state;
};
