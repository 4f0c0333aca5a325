/*
 * Checks UDisks::smartOf, which finds a whole disk by its device name on a UDisks2 service and
 * gives the SMART verdict of the drive behind it. The FakeUDisks object tree holds block devices
 * that point to drive objects carrying the Ata or NVMe properties. The tree is served on a private
 * bus under the UDisks2 name. Each read registers it on a new service connection and calls smartOf
 * from a pool thread over a separate client connection. It spins until the call finishes and then
 * unregisters, so a test may change the tree between reads.
 */
#include "platform/machine/UDisks.h"

#include "support/FakeObjectManager.h"
#include "support/PrivateBus.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// UDisks2's objects: whole disks and their drives.
struct FakeUDisks : FakeObjectManager
{
    // The whole disk /dev/`name`, on `drive`.
    void block(const QString& name, const QString& drive)
    {
        // The Device value is a byte array ending in a NUL byte, the byte-string form UDisks2
        // gives it.
        objects[QDBusObjectPath(u"/org/freedesktop/UDisks2/block_devices/"_s + name)] = {
            {u"org.freedesktop.UDisks2.Block"_s,
             {{u"Device"_s, QByteArray("/dev/" + name.toUtf8() + '\0')},
              {u"Drive"_s, QVariant::fromValue(QDBusObjectPath(drive))}}}};
    }
};

const QString ataDrive = u"/org/freedesktop/UDisks2/drives/WDC_WD40EFRX_68N_WD_1"_s;
const QString nvmeDrive = u"/org/freedesktop/UDisks2/drives/Samsung_SSD_980_PRO_1TB_S5"_s;

// `supported` sets both SmartSupported and SmartEnabled. An `updated` of 0 stands for data never
// read.
QVariantMap ata(bool supported, quint64 updated, bool failing)
{
    return {{u"SmartSupported"_s, supported}, {u"SmartEnabled"_s, supported},
            {u"SmartUpdated"_s, QVariant::fromValue(updated)}, {u"SmartFailing"_s, failing}};
}

QVariantMap nvme(quint64 updated, const QStringList& warnings)
{
    return {{u"SmartUpdated"_s, QVariant::fromValue(updated)}, {u"SmartCriticalWarning"_s, warnings}};
}

class UDisksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a bus daemon there is nothing to serve the tree on, so the whole fixture is
        // skipped.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }

    // Serves `udisks` on the bus and reads the disk's health off the main thread,
    // which answers meanwhile.
    std::optional<UDisks::Smart> read(FakeUDisks& udisks, const QString& disk)
    {
        // Both connections of one read take the same new number, so no read reuses an earlier
        // read's connection names.
        QDBusConnection service = bus.connect(u"udisks-test-service-"_s + QString::number(++connections));
        EXPECT_TRUE(service.registerObject(u"/org/freedesktop/UDisks2"_s, &udisks, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(service.registerService(u"org.freedesktop.UDisks2"_s));
        const QDBusConnection client = bus.connect(u"udisks-test-client-"_s + QString::number(connections));
        QFuture<std::optional<UDisks::Smart>> future = QtConcurrent::run([client, disk] { return UDisks::smartOf(client, disk); });
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
        // Giving up the service name frees it for the next read's service connection.
        service.unregisterService(u"org.freedesktop.UDisks2"_s);
        service.unregisterObject(u"/org/freedesktop/UDisks2"_s);
        return future.result();
    }

    PrivateBus bus;
    int connections = 0;
};

TEST_F(UDisksTest, AnAtaDrivesVerdict)
{
    FakeUDisks udisks;
    udisks.block(u"sda"_s, ataDrive);
    // A partition on the same drive sits in the tree as well, next to the whole disk that is asked
    // for.
    udisks.block(u"sda1"_s, ataDrive);
    udisks.objects[QDBusObjectPath(ataDrive)] = {{u"org.freedesktop.UDisks2.Drive"_s, {{u"Model"_s, u"WDC"_s}}},
                                                 {u"org.freedesktop.UDisks2.Drive.Ata"_s, ata(true, 1'700'000'000, false)}};
    std::optional<UDisks::Smart> smart = read(udisks, u"sda"_s);
    ASSERT_TRUE(smart);
    // EXPECT_EQ with false demands a verdict of healthy. The EXPECT_FALSE below only demands that
    // there be no NVMe warnings at all.
    EXPECT_EQ(smart->ataFailing, false);
    EXPECT_FALSE(smart->nvmeWarnings);

    udisks.objects[QDBusObjectPath(ataDrive)][u"org.freedesktop.UDisks2.Drive.Ata"_s] = ata(true, 1'700'000'000, true);
    EXPECT_EQ(read(udisks, u"sda"_s).value_or(UDisks::Smart()).ataFailing, true);

    // Not read yet, or not supported: no verdict.
    udisks.objects[QDBusObjectPath(ataDrive)][u"org.freedesktop.UDisks2.Drive.Ata"_s] = ata(true, 0, false);
    // Here EXPECT_FALSE passes only when there is no verdict, whether from a missing answer or an
    // unread drive.
    EXPECT_FALSE(read(udisks, u"sda"_s).value_or(UDisks::Smart()).ataFailing);
    udisks.objects[QDBusObjectPath(ataDrive)][u"org.freedesktop.UDisks2.Drive.Ata"_s] = ata(false, 1'700'000'000, false);
    EXPECT_FALSE(read(udisks, u"sda"_s).value_or(UDisks::Smart()).ataFailing);
}

TEST_F(UDisksTest, AnNvmeDrivesCriticalWarnings)
{
    FakeUDisks udisks;
    udisks.block(u"nvme0n1"_s, nvmeDrive);
    udisks.objects[QDBusObjectPath(nvmeDrive)] = {
        {u"org.freedesktop.UDisks2.NVMe.Controller"_s, nvme(1'700'000'000, {})}};
    std::optional<UDisks::Smart> smart = read(udisks, u"nvme0n1"_s);
    ASSERT_TRUE(smart);
    // An empty list is a verdict of no warnings, which differs from the absent list an ATA drive
    // gets.
    EXPECT_EQ(smart->nvmeWarnings, QStringList());
    EXPECT_FALSE(smart->ataFailing);

    udisks.objects[QDBusObjectPath(nvmeDrive)][u"org.freedesktop.UDisks2.NVMe.Controller"_s] =
        nvme(1'700'000'000, {u"spare"_s, u"temperature"_s});
    EXPECT_EQ(read(udisks, u"nvme0n1"_s).value_or(UDisks::Smart()).nvmeWarnings,
              (QStringList{u"spare"_s, u"temperature"_s}));
}

// A warning or a failing flag of a type UDisks2 never sends tells nothing: no verdict,
// never "healthy".
TEST_F(UDisksTest, AValueOfAnUnexpectedTypeGivesNoVerdict)
{
    FakeUDisks udisks;
    udisks.block(u"nvme0n1"_s, nvmeDrive);
    udisks.block(u"sda"_s, ataDrive);
    // An integer, a plain string and a boolean all stand where a string list belongs.
    for (const QVariant& odd : {QVariant(7), QVariant(u"spare"_s), QVariant(true)}) {
        udisks.objects[QDBusObjectPath(nvmeDrive)] = {
            {u"org.freedesktop.UDisks2.NVMe.Controller"_s,
             {{u"SmartUpdated"_s, QVariant::fromValue(quint64(1'700'000'000))}, {u"SmartCriticalWarning"_s, odd}}}};
        const std::optional<UDisks::Smart> smart = read(udisks, u"nvme0n1"_s);
        ASSERT_TRUE(smart);
        EXPECT_FALSE(smart->nvmeWarnings) << odd.toString().toStdString();
    }
    udisks.objects[QDBusObjectPath(ataDrive)] = {{u"org.freedesktop.UDisks2.Drive.Ata"_s, ata(true, 1'700'000'000, false)}};
    // A string where a boolean belongs.
    udisks.objects[QDBusObjectPath(ataDrive)][u"org.freedesktop.UDisks2.Drive.Ata"_s][u"SmartFailing"_s] = u"no"_s;
    EXPECT_FALSE(read(udisks, u"sda"_s).value_or(UDisks::Smart()).ataFailing);
}

TEST_F(UDisksTest, NothingForAnUnknownDiskOrWithoutUDisks)
{
    FakeUDisks udisks;
    // The drive path "/" names no drive object.
    udisks.block(u"vda"_s, u"/"_s); // a virtual disk: UDisks2 knows no drive
    EXPECT_FALSE(read(udisks, u"vda"_s));
    EXPECT_FALSE(read(udisks, u"sdz"_s));
    // A name carrying path parts finds nothing either.
    EXPECT_FALSE(read(udisks, u"../sda"_s));

    // This connection is on a bus where no UDisks2 service is registered.
    const QDBusConnection lonely = bus.connect(u"udisks-test-lonely"_s);
    QFuture<std::optional<UDisks::Smart>> future = QtConcurrent::run([lonely] { return UDisks::smartOf(lonely, u"sda"_s); });
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_FALSE(future.result());
    // A connection name that was never opened must also give nothing, without hanging.
    EXPECT_FALSE(UDisks::smartOf(QDBusConnection(u"no such connection"_s), u"sda"_s));
}

} // namespace
