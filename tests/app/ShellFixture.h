#pragma once

#include "app/AppModels.h"
#include "app/AppState.h"
#include "app/ModuleDispatch.h"
#include "hardware/ScreenCleaner.h"
#include "hardware/StorageHistory.h"
#include "platform/desktop/FullDiskAccess.h"
#include "platform/desktop/MaintenanceCommands.h"
#include "platform/desktop/Notifier.h"
#include "platform/desktop/Symbols.h"
#include "platform/machine/SystemMonitor.h"
#include "platform/machine/SystemMonitor.h"
#include "removal/RemovalCenter.h"
#include "hardware/MachineSources.h"
#include "support/TestDir.h"
#include "util/Preferences.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>

// A per-test home with the app state, a monitor over sample figures, a removal
// service and models of its own, as the main window is given them; the models
// read a fixture desktop and a process list of the fixture's, not this machine.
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
        removal = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, home.path(QStringLiteral("history.json")));
    }

    ~ShellFixture() override { FullDiskAccess::setProbeFile({}); }

    // Makes the app state, the preferences and the models, and what the screens
    // are built from; call after arranging the user defaults and access.
    AppState& makeState()
    {
        state = std::make_unique<AppState>();
        preferences = std::make_unique<Preferences>(testSettings().defaults);
        models = std::make_unique<AppModels>(pools, testSettings().exclusions, *removal, machine);
        context = std::make_unique<ScreenContext>(ScreenContext{pools, *state, *monitor, *removal, *preferences,
                                                                testSettings().exclusions, storageHistory, screenCleaner,
                                                                *models});
        return *state;
    }

    // The desktop's /sys, /proc, disk and devices; no application or browser
    // running, and one editor in the Performance list.
    AppModels::Machine fixtureMachine() const
    {
        const auto none = [] { return QList<ProcessList::Process>(); };
        const auto performance = [](Pools&) {
            return PerformanceModel::Services{
                [] {
                    return QList<ProcessRow>{{4242, QStringLiteral("Editor"), 2.5, 300'000'000,
                                              QStringLiteral("/usr/bin/editor"), 1000, QStringLiteral("editor")}};
                },
                [](const QString&) { return Shell::AdminResult{}; },
                [](const ToolRunner::Command&) { return ToolRunner::Result{}; },
                [](const ProcessRow&) { return ProcessSignal::QuitRequest::notSent; },
                [](const ProcessRow&) { return false; },
                MaintenanceCommands::missingProgram,
                [](const ProcessRow&) { return true; },
            };
        };
        return {.hardware = machineSources(desktop), .processes = none, .userProcesses = none, .performance = performance};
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
    MachineTree desktop{MachineTree::Kind::desktop};
    // What the models and the storage history read of the machine: the fixture's,
    // unless a test of this machine itself sets its own before makeState().
    AppModels::Machine machine = fixtureMachine();
    std::function<std::optional<StorageHistory::Space>()> readSpace = [] {
        return std::optional(StorageHistory::Space{150'000'000'000, 500'000'000'000});
    };
    Notifier notifier;
    StorageHistory storageHistory{testSettings().defaults, notifier, {}, [this] { return readSpace(); }};
    ScreenCleaner screenCleaner;
    std::unique_ptr<AppState> state;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppModels> models;
    std::unique_ptr<ScreenContext> context;
};
