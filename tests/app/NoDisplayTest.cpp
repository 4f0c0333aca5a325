#include "BlackBox.h"

#include <QProcess>

// Without a display the window cannot open: one line on standard error and a
// failure status, not a platform-plugin abort. A switch with nothing after it is
// ignored, so this is the normal start.
TEST(NoDisplayTest, TheWindowRefusesInOneLine)
{
    SKIP_WITHOUT_BRIMSTACK();
    TestDir home;
    QProcess process;
    process.setProcessEnvironment(BlackBox::environment(home));
    process.start(BlackBox::binary(), {QStringLiteral("--footprint")});
    ASSERT_TRUE(process.waitForFinished(30'000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(
        QString::fromUtf8(process.readAllStandardError()),
        QStringLiteral("Brimstack needs a display; use --shots FOLDER to render its screens without one.\n"));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}
