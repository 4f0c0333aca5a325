#include "support/CleanupFixture.h"

#include "largefiles/LargeFile.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/files/Trash.h"
#include "util/FileKind.h"
#include "support/SystemRoot.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QSet>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A Linux home as a desktop keeps it, scanned by the real models.
class LinuxHomeTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        for (const char* file : {".cache/thumbnailer-app/db", ".cache/pip/wheels/w.whl", ".cache/yarn/v6/pkg",
                                 ".cache/sessions/state", ".cache/Brimstack/Brimstack/qml",
                                 ".local/share/xorg/Xorg.0.log", ".local/state/app/history",
                                 ".cargo/registry/cache/index.crates.io/serde.crate",
                                 "Downloads/old.DMG", "Downloads/notes.txt"})
            home.createFile(QString::fromUtf8(file), 5000);
        home.createFile(u".config/user-dirs.dirs"_s,
                        QByteArray("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9" "chargements\"\n"));
        for (const QString& name : linuxInstallers())
            home.createFile(u"Téléchargements/"_s + name, 5000);
        home.createFile(u"Téléchargements/readme.md"_s, 5000);
    }

    static QStringList linuxInstallers()
    {
        return {u"tool.deb"_s, u"App.AppImage"_s, u"setup.run"_s, u"app.snap"_s, u"app.flatpakref"_s,
                u"bundle.flatpak"_s, u"pkg.rpm"_s};
    }

    QStringList namesOf(const QString& id) const
    {
        QThreadPool walks;
        QStringList names = fileNames(JunkScan::scan(specWithId(id), testSettings().exclusions, walks).items);
        names.sort();
        return names;
    }

    void reserve(const QString& relative, qint64 bytes)
    {
        const QString path = home.createFile(relative);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        ASSERT_EQ(::fallocate(fd, 0, 0, bytes), 0);
        ::close(fd);
    }

    SystemRoot sysroot;
};

TEST_F(LinuxHomeTest, EachCategoryReadsItsLinuxPlaces)
{
    EXPECT_EQ(namesOf(u"caches"_s), QStringList({u"thumbnailer-app"_s}));
    EXPECT_EQ(namesOf(u"logs"_s), QStringList({u"Xorg.0.log"_s}));
    EXPECT_EQ(namesOf(u"dev"_s), QStringList({u"index.crates.io"_s, u"pip"_s, u"yarn"_s}));
    QStringList installers = linuxInstallers() + QStringList{u"old.DMG"_s};
    installers.sort();
    EXPECT_EQ(namesOf(u"installers"_s), installers);
    for (const char* id : {"xcode", "mail", "backups", "trash"})
        EXPECT_TRUE(namesOf(QString::fromUtf8(id)).isEmpty()) << id;
}

TEST_F(LinuxHomeTest, TheCleanupModelPreselectsRealCachesAndOffersNothingTwice)
{
    FakeRemoval removal;
    Pools pools;
    CleanupModel model{pools, testSettings().exclusions, removal.step()};
    ASSERT_TRUE(waitFor(model.scan()));
    QSet<QUrl> seen;
    for (const JunkCategory& category : model.categories()) {
        for (const JunkItem& item : category.items) {
            EXPECT_FALSE(seen.contains(item.url)) << item.url.toLocalFile().toStdString();
            seen.insert(item.url);
        }
    }
    const JunkCategory& caches = model.categories().first();
    ASSERT_EQ(caches.items.size(), 1);
    EXPECT_TRUE(caches.items.first().selected);
    EXPECT_GT(model.selectedTotal(), 0);
}

TEST_F(LinuxHomeTest, LargeFilesLeaveContentStoresAndRemoteMountsOutAndClassLinuxImages)
{
    reserve(u"vm/disk.qcow2"_s, 60'000'000);
    reserve(u"Téléchargements/big.AppImage"_s, 60'000'000);
    reserve(u".local/share/flatpak/repo/objects/big"_s, 60'000'000);
    reserve(u".local/share/containers/storage/layer"_s, 60'000'000);
    reserve(u"remote/big.iso"_s, 60'000'000);
    reserve(u".Trash-"_s + QString::number(::getuid()) + u"/files/old.bin"_s, 60'000'000);
    const QByteArray remote = QFile::encodeName(home.path(u"remote"_s));
    sysroot.createFile(u"proc/self/mountinfo"_s,
                       QByteArray("22 1 0:21 / / rw shared:1 - ext4 /dev/sda1 rw\n"
                                  "90 22 0:50 / ") + remote + " rw,nosuid - fuse.sshfs host:/ rw\n");

    FakeRemoval removal;
    Pools pools;
    LargeFilesModel model{pools, testSettings().exclusions, removal.step()};
    model.setMinSize(0);
    ASSERT_TRUE(waitFor(model.scan()));
    QStringList found;
    for (const LargeFile& file : model.files()) {
        found.append(QDir(home.path()).relativeFilePath(file.url.toLocalFile()));
        EXPECT_EQ(file.kind(), FileKind::diskImage) << found.last().toStdString();
    }
    found.sort();
    EXPECT_EQ(found, QStringList({u"Téléchargements/big.AppImage"_s, u"vm/disk.qcow2"_s}));
}

TEST(LinuxKinds, LinuxInstallersAndImagesAreTheInstallersKind)
{
    for (const char* name : {"a.deb", "a.rpm", "a.AppImage", "a.run", "a.snap", "a.flatpak", "a.qcow2", "a.vdi",
                             "a.vmdk", "a.vhd", "a.vhdx", "a.img", "a.dmg"}) {
        LargeFile file;
        file.url = QUrl::fromLocalFile(u"/data/"_s + QString::fromUtf8(name));
        EXPECT_EQ(file.kind(), FileKind::diskImage) << name;
    }
}

} // namespace
