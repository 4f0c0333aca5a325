#pragma once

#include "QtMessages.h"
#include "removal/AdminHelper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <type_traits>

// The body of both test mains. Every test process runs offscreen in a throw-away
// home folder and runtime folder, so no test can read or write the real user's
// files, settings, Trash or sockets; and on a bare machine: BRIMSTACK_SYSROOT is an
// empty folder (no desktop entries, icons, autostart entries, package database or
// system tools) until a fixture fills one of its own, and neither the user's
// session bus nor the system bus is reached, nor the machine's display: a test that
// needs an X server starts one of its own (the screens' tests keep the display only
// when a platform that draws on it was asked for, to watch them). A test of this
// machine itself says so in its name. The administrator script runs the running
// executable as its helper: in the tests, the test program itself, so both mains
// answer "--remove-as-admin".
// A Qt warning printed while a test runs fails that test (QtMessages).
template<class Application>
int runTests(int argc, char** argv)
{
    if (AdminHelper::isAsked(argc, argv))
        return AdminHelper::main(argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    QTemporaryDir runtime; // made with mode 0700, as the runtime folder must be
    QTemporaryDir machine;
    if (!home.isValid() || !runtime.isValid() || !machine.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_DIRS",
                            "XDG_CONFIG_DIRS", "APPIMAGE"})
        qunsetenv(var);
    const QByteArray root = machine.path().toUtf8();
    qputenv("BRIMSTACK_SYSROOT", root);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/run/user/bus");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + root + "/run/dbus/system_bus_socket");
    if (std::is_same_v<Application, QCoreApplication> || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    Application app(argc, argv);
    QtMessages::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
