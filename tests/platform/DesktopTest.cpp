#include "platform/Desktop.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Without a session bus these fall back quietly; what matters is that nothing breaks.
TEST(DesktopTest, ServicesDoNotFailWithoutASession)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    TestDir dir;
    const QString file = dir.createFile("shown.txt", 1);
    Desktop::reveal(file);
    Desktop::reveal(dir.path("missing/item"));
    Desktop::openSettingsPane("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
