/*
 * Routes Qt's messages through one handler. Warnings and critical messages matching a live
 * Expected are counted and go no further. Every other message reaches the handler that was
 * installed before, and a serious one that is not a platform notice fails the running test.
 * Registry is a function-local singleton whose mutex guards both the list of expectations and
 * their counts, because messages arrive from any thread.
 */
#include "QtMessages.h"

#include <gtest/gtest.h>

#include <QList>

#include <mutex>

namespace QtMessages {

// The expectations of the running test; messages come from any thread.
struct Registry
{
    std::mutex lock;
    QList<Expected*> expected;
    QtMessageHandler printer = nullptr;

    static Registry& instance()
    {
        static Registry registry;
        return registry;
    }

    bool takenByExpectation(QtMsgType type, const QString& text)
    {
        const std::lock_guard guard(lock);
        for (Expected* wanted : expected) {
            // Only the first matching expectation, in order of construction, counts the message.
            if (wanted->m_type == type && wanted->m_pattern.match(text).hasMatch()) {
                ++wanted->m_count;
                return true;
            }
        }
        return false;
    }
};

namespace {

// What the offscreen platform plugin says about the window-manager features it
// lacks: its nature, not a fault of ours.
bool isPlatformNotice(const QString& text)
{
    return text.startsWith(QLatin1String("This plugin does not support"));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Registry& registry = Registry::instance();
    const bool serious = type == QtWarningMsg || type == QtCriticalMsg;
    if (serious && registry.takenByExpectation(type, text))
        return;
    if (registry.printer)
        registry.printer(type, context, text);
    // Debug and info messages, and platform notices, are printed but fail nothing.
    if (!serious || isPlatformNotice(text))
        return;
    // Outside a test, such as at startup or between tests, a serious message is only printed.
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "Qt " << (type == QtWarningMsg ? "warning" : "critical message") << ": "
                      << text.toStdString();
}

} // namespace

void install()
{
    // The previous handler is kept so that every message not taken by an expectation is still
    // printed.
    Registry::instance().printer = qInstallMessageHandler(handle);
}

Expected::Expected(QtMsgType type, const QString& pattern)
    : m_type(type)
    , m_pattern(pattern)
{
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.lock);
    registry.expected.append(this);
}

Expected::~Expected()
{
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.lock);
    registry.expected.removeOne(this);
}

int Expected::count() const
{
    Registry& registry = Registry::instance();
    // The handler may increment m_count on another thread, so it is read under the lock.
    const std::lock_guard guard(registry.lock);
    return m_count;
}

} // namespace QtMessages
