#pragma once

#include <QRegularExpression>
#include <QtGlobal>

// Qt's warnings in the tests. Installed by both test mains: a qWarning or
// qCritical printed while a test runs fails that test (on whatever thread it
// came from), so a warning such as an animation of a property that does not
// exist is caught the day it appears. The offscreen platform plugin's own
// notices ("This plugin does not support raise()"…) fail nothing.
//
// A test that provokes a warning on purpose says which:
//
//     const QtMessages::Expected bad(QtWarningMsg, u"QFile::open: No file name specified"_s);
//     file.open(QIODevice::ReadOnly);
//     EXPECT_EQ(bad.count(), 1);
//
// While `bad` lives, messages of that type whose text matches the expression
// are counted instead of failing the test.
namespace QtMessages {

void install();

class Expected
{
public:
    Expected(QtMsgType type, const QString& pattern);
    ~Expected();
    Expected(const Expected&) = delete;
    Expected& operator=(const Expected&) = delete;

    // How many matching messages arrived while it lived.
    int count() const;

private:
    friend struct Registry;
    QtMsgType m_type;
    QRegularExpression m_pattern;
    int m_count = 0;
};

} // namespace QtMessages
