#include "BlackBox.h"

#include <QProcess>

// Libraries only some later task needs are opened then, never at start: each one
// linked into the program costs every start its loading and relocation.
TEST(StartupLibrariesTest, TheProgramLinksNoLibraryOpenedOnFirstUse)
{
    SKIP_WITHOUT_BRIMSTACK();
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {BlackBox::binary()});
    ASSERT_TRUE(ldd.waitForFinished(30'000));
    ASSERT_EQ(ldd.exitCode(), 0);
    const QString linked = QString::fromUtf8(ldd.readAllStandardOutput());
    ASSERT_TRUE(linked.contains(QLatin1String("libQt6Core.so")));

    for (const char* library : {"libQt6Network.so", "libcrypto.so", "libexif.so", "libplist-2.0.so", "libappimage.so"})
        EXPECT_FALSE(linked.contains(QLatin1String(library))) << library;
}
