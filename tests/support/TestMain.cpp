#include "removal/AdminHelper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// Every test process runs offscreen in a throw-away home folder, so no test can
// read or write the real user's files, settings or Trash.
int main(int argc, char** argv)
{
    // The administrator script runs the running executable as its helper: in the
    // tests, this one.
    if (AdminHelper::isAsked(argc, argv))
        return AdminHelper::main(argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "BRIMSTACK_SYSROOT"})
        qunsetenv(var);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
