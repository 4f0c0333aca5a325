#include "support/QtMessages.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A Qt warning or critical message fails the running test, from any thread;
// the offscreen plugin's notices, debug output and expected warnings do not.
TEST(QtMessagesTest, AWarningWhileATestRunsFailsIt)
{
    EXPECT_NONFATAL_FAILURE(qWarning("QPropertyAnimation: you're trying to animate a non-existing property scale"),
                            "Qt warning: QPropertyAnimation: you're trying to animate a non-existing property scale");
    EXPECT_NONFATAL_FAILURE(qCritical("lost"), "Qt critical message: lost");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        // A plain thread, whose join ThreadSanitizer sees, unlike QThread::wait.
        std::thread([] { qWarning("from a worker"); }).join(),
        "Qt warning: from a worker");
}

TEST(QtMessagesTest, NoticesDebugOutputAndExpectedWarningsPass)
{
    qWarning("This plugin does not support propagateSizeHints()");
    qDebug("said in passing");
    qInfo("for information");
    const QtMessages::Expected expected(QtWarningMsg, u"^QFile::open: "_s);
    qWarning("QFile::open: No file name specified");
    qWarning("QFile::open: No file name specified");
    EXPECT_EQ(expected.count(), 2);
    EXPECT_NONFATAL_FAILURE(qWarning("QDir: something else"), "QDir: something else");
}

} // namespace
