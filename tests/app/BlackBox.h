#pragma once

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

// The built brimstack, run as a separate process: ctest names it in
// BRIMSTACK_BIN. A test program started by hand has no such name, and the
// tests that need the binary skip.
namespace BlackBox {

inline QString binary()
{
    return qEnvironmentVariable("BRIMSTACK_BIN");
}

// This environment with `home` as the home folder, and no display, platform,
// XDG folders or session bus of the user's.
inline QProcessEnvironment environment(const TestDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    return environment;
}

} // namespace BlackBox

#define SKIP_WITHOUT_BRIMSTACK()                                                                                   \
    if (BlackBox::binary().isEmpty())                                                                              \
    GTEST_SKIP() << "BRIMSTACK_BIN does not name the built brimstack (run the tests through ctest)"
