/*
 * Tests DiskReport, which fills a StorageHealth from diskutil's plist and system_profiler's NVMe
 * JSON, along with the verdict and fraction that StorageHealth derives. parseDiskUtility reads
 * volume facts, the container's space and the physical store. applySpace then settles free and
 * total space. applyNvme uses the store to pick the NVMe drive that describes the disk.
 * overallSmart and usedFraction run as parameterised tables of named cases.
 */
#include "hardware/DiskReport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What diskutil info -plist / prints for an APFS startup volume (cut down).
const QByteArray diskutilSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>APFSContainerFree</key>
	<integer>312000000000</integer>
	<key>APFSContainerSize</key>
	<integer>994662584320</integer>
	<key>APFSPhysicalStores</key>
	<array>
		<dict>
			<key>APFSPhysicalStore</key>
			<string>disk0s2</string>
		</dict>
	</array>
	<key>DeviceIdentifier</key>
	<string>disk3s1s1</string>
	<key>FilesystemName</key>
	<string>apfs</string>
	<key>FilesystemUserVisibleName</key>
	<string>APFS</string>
	<key>Internal</key>
	<true/>
	<key>ParentWholeDisk</key>
	<string>disk3</string>
	<key>SMARTStatus</key>
	<string>Verified</string>
	<key>SolidState</key>
	<true/>
	<key>TotalSize</key>
	<integer>994662584320</integer>
	<key>VolumeName</key>
	<string>Macintosh HD</string>
</dict>
</plist>
)";

// Two controllers; the second drive is the startup disk's.
const QString nvmeSample = uR"({
  "SPNVMeDataType" : [
    { "_name" : "Generic SSD Controller",
      "_items" : [ { "_name" : "External", "bsd_name" : "disk1", "device_model" : "Other SSD",
                     "size_in_bytes" : 500107862016, "smart_status" : "Verified" } ] },
    { "_name" : "Apple SSD Controller" },
    { "_name" : "Apple SSD Controller",
      "_items" : [ { "_name" : "APPLE SSD AP1024Z", "bsd_name" : "disk0", "device_model" : "APPLE SSD AP1024Z",
                     "size_in_bytes" : 1000555581440, "spnvme_trim_support" : "Yes", "smart_status" : "Verified" } ] }
  ]
})"_s;

TEST(DiskReportTest, ReadsTheDiskUtilityReport)
{
    // The input is the raw bytes of the plist, not decoded text.
    const std::optional<DiskReport::DiskUtility> disk = DiskReport::parseDiskUtility(diskutilSample);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->health.volumeName, u"Macintosh HD"_s);
    EXPECT_EQ(disk->health.device, u"disk3s1s1"_s);
    EXPECT_EQ(disk->health.fileSystem, u"APFS"_s);
    EXPECT_EQ(disk->health.smart, u"Verified"_s);
    // Plist <true/> elements read as Boolean true.
    EXPECT_EQ(disk->health.solidState, true);
    EXPECT_EQ(disk->health.internalDisk, true);
    EXPECT_EQ(disk->container.size, 994662584320);
    EXPECT_EQ(disk->container.free, 312000000000);
    // The store is taken from the first APFSPhysicalStores entry.
    EXPECT_EQ(disk->physicalStore, u"disk0s2"_s);
}

TEST(DiskReportTest, DefaultsAndFallbacksOfTheDiskUtilityReport)
{
    // Text that is not a plist, and empty input, both give no report.
    EXPECT_FALSE(DiskReport::parseDiskUtility("garbage"));
    EXPECT_FALSE(DiskReport::parseDiskUtility({}));

    // This plist has no APFS keys, no VolumeName, no SMARTStatus and no physical stores, so each
    // fallback is exercised.
    const QByteArray sparse = R"(<plist version="1.0"><dict>
        <key>FilesystemName</key><string>hfs</string>
        <key>TotalSize</key><integer>1000</integer>
        <key>FreeSpace</key><integer>400</integer>
        <key>SolidState</key><string>yes</string>
        <key>ParentWholeDisk</key><string>disk2</string>
        </dict></plist>)";
    const auto disk = DiskReport::parseDiskUtility(sparse);
    ASSERT_TRUE(disk);
    // A missing VolumeName defaults to "Macintosh HD".
    EXPECT_EQ(disk->health.volumeName, u"Macintosh HD"_s);
    EXPECT_EQ(disk->health.fileSystem, u"hfs"_s);
    // A missing SMARTStatus reads "Unknown".
    EXPECT_EQ(disk->health.smart, u"Unknown"_s);
    EXPECT_FALSE(disk->health.solidState); // not a Boolean
    // Without the APFS container keys, TotalSize and FreeSpace fill the container.
    EXPECT_EQ(disk->container.size, 1000);
    EXPECT_EQ(disk->container.free, 400);
    // Without a physical store, ParentWholeDisk is used in its place.
    EXPECT_EQ(disk->physicalStore, u"disk2"_s);
}

TEST(DiskReportTest, FreeSpacePrefersTheVolumeAndSizeTheContainer)
{
    StorageHealth health;
    // The container is {size 1000, free 400} and the volume is {available 450, total 900}. Free
    // takes the volume's 450, and total takes the container's 1000.
    DiskReport::applySpace(health, {1000, 400}, DiskReport::VolumeSpace{450, 900});
    EXPECT_EQ(health.free, 450);
    EXPECT_EQ(health.total, 1000);

    DiskReport::applySpace(health, {0, 400}, DiskReport::VolumeSpace{0, 900});
    EXPECT_EQ(health.free, 400); // an available capacity of 0 falls back
    EXPECT_EQ(health.total, 900); // so does a container size of 0

    // With no volume figures, both values come from the container.
    DiskReport::applySpace(health, {1000, 400}, std::nullopt);
    EXPECT_EQ(health.free, 400);
    EXPECT_EQ(health.total, 1000);
}

TEST(DiskReportTest, ChoosesTheDriveOfThePhysicalStore)
{
    StorageHealth health;
    // disk0s2 matches the drive named disk0 under the third controller. The second controller,
    // which has no _items, is passed over.
    DiskReport::applyNvme(health, nvmeSample, u"disk0s2"_s);
    EXPECT_EQ(health.model, u"APPLE SSD AP1024Z"_s);
    EXPECT_EQ(health.capacity, 1000555581440);
    EXPECT_EQ(health.trim, u"Yes"_s);
    EXPECT_EQ(health.nvmeSmart, u"Verified"_s);

    StorageHealth unmatched;
    // disk7 matches no drive, so the first drive listed is used. Its missing trim key stays
    // absent.
    DiskReport::applyNvme(unmatched, nvmeSample, u"disk7s1"_s);
    EXPECT_EQ(unmatched.model, u"Other SSD"_s);
    EXPECT_FALSE(unmatched.trim);

    StorageHealth none;
    // An empty drive array and output that is not JSON both leave every field unset.
    DiskReport::applyNvme(none, u"{\"SPNVMeDataType\":[]}"_s, u"disk0s2"_s);
    DiskReport::applyNvme(none, u"No such file"_s, u"disk0s2"_s);
    EXPECT_FALSE(none.model);
    EXPECT_FALSE(none.capacity);
}

TEST(DiskReportTest, WithoutAStoreADriveWithoutBsdNameMatches)
{
    const QString drives = uR"({"SPNVMeDataType":[{"_items":[
        {"_name":"Named","bsd_name":"disk0"},{"_name":"Nameless"}]}]})"_s;
    StorageHealth health;
    // With no store, the drive lacking bsd_name is chosen over the first drive listed.
    DiskReport::applyNvme(health, drives, std::nullopt);
    EXPECT_EQ(health.model, u"Nameless"_s);
    // The slice suffix is dropped, keeping the whole disk. A name not of that form gives nothing.
    EXPECT_EQ(DiskReport::baseDisk(u"disk12s3"_s), u"disk12"_s);
    EXPECT_FALSE(DiskReport::baseDisk(u"nvme0n1"_s));
}

struct Verdict
{
    const char* name;
    // The verdict from the disk utility, always present.
    QString smart;
    // The verdict from the NVMe report, which may be absent.
    std::optional<QString> nvme;
    QString overall;
};

class OverallSmart : public ::testing::TestWithParam<Verdict>
{};

TEST_P(OverallSmart, Verdict)
{
    StorageHealth health;
    health.smart = GetParam().smart;
    health.nvmeSmart = GetParam().nvme;
    EXPECT_EQ(health.overallSmart(), GetParam().overall);
}

// A failing verdict on either side outranks Verified. "Not Supported" is rewritten as "Not
// supported". Unknown gives way to the NVMe verdict. Matching ignores case, and the result is
// written in a fixed case.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverallSmart,
    ::testing::Values(Verdict{"FailureOutranks", u"Verified"_s, u"Failing"_s, u"Failing"_s},
                      Verdict{"NotSupported", u"Not Supported"_s, std::nullopt, u"Not supported"_s},
                      Verdict{"NvmeVerifies", u"Unknown"_s, u"Verified"_s, u"Verified"_s},
                      Verdict{"AnyCase", u"FAILING"_s, std::nullopt, u"Failing"_s}),
    [](const auto& row) { return std::string(row.param.name); });

struct Used
{
    const char* name;
    qint64 total;
    qint64 free;
    double fraction;
};

class UsedFraction : public ::testing::TestWithParam<Used>
{};

TEST_P(UsedFraction, HeldBetweenZeroAndOne)
{
    StorageHealth health;
    health.total = GetParam().total;
    health.free = GetParam().free;
    // The used share is (total − free) / total, clamped to [0, 1]. For example, (1000 − 750) /
    // 1000 = 0.25. A zero total gives 0. Free above total would be negative and becomes 0. A free
    // of −5 gives 1.005, which becomes 1.
    EXPECT_DOUBLE_EQ(health.usedFraction(), GetParam().fraction);
}

INSTANTIATE_TEST_SUITE_P(Cases, UsedFraction,
                         ::testing::Values(Used{"Quarter", 1000, 750, 0.25}, Used{"NoTotal", 0, 10, 0},
                                           Used{"FreeAboveTotal", 1000, 1200, 0}, Used{"NegativeFree", 1000, -5, 1},
                                           Used{"Full", 1000, 0, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
