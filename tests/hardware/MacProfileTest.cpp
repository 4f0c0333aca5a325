/*
 * Checks how MacProfile::apply merges the JSON that system_profiler prints into a MacInfo that
 * already holds values, and how coresText turns a core count given as text or as a number into a
 * display string. Each profile test starts from start(), so it shows which fields a profile
 * replaces and which keep their earlier value; output that is not a usable profile must leave
 * every field as it was.
 */
#include "hardware/MacProfile.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What system_profiler SPHardwareDataType -json prints on an Apple silicon Mac.
const QString appleSilicon = uR"({
  "SPHardwareDataType" : [
    {
      "_name" : "hardware_overview",
      "activation_lock_status" : "activation_lock_disabled",
      "boot_rom_version" : "10151.101.3",
      "chip_type" : "Apple M2 Pro",
      "machine_model" : "Mac14,9",
      "machine_name" : "MacBook Pro",
      "model_number" : "MPHE3LL/A",
      "number_processors" : "proc 10:6:4",
      "os_loader_version" : "10151.101.3",
      "physical_memory" : "16 GB",
      "platform_UUID" : "00000000-0000-0000-0000-000000000000",
      "provisioning_UDID" : "00000000-000000000000000E",
      "serial_number" : "XXXXXXXXXX"
    }
  ]
})"_s;

// An Intel Mac: no chip type, a processor name and speed.
const QString intel = uR"({"SPHardwareDataType":[{"cpu_type":"Quad-Core Intel Core i7",
  "current_processor_speed":"2.3 GHz","machine_model":"MacBookPro16,2","machine_name":"MacBook Pro",
  "number_processors":4,"physical_memory":"32 GB"}]})"_s;

// Cores and memory differ from the profiles' values, so a replaced field is visible.
MacInfo start()
{
    MacInfo info;
    info.cores = u"8 cores"_s;
    info.memory = u"17.2 GB"_s;
    return info;
}

// "proc 10:6:4" becomes 10 cores split into 6 performance and 4 efficiency; memory takes the
// profile's text as printed.
TEST(MacProfileTest, ReadsAnAppleSiliconProfile)
{
    const MacInfo info = MacProfile::apply(start(), appleSilicon);
    EXPECT_EQ(info.modelName, u"MacBook Pro"_s);
    EXPECT_EQ(info.modelIdentifier, u"Mac14,9"_s);
    EXPECT_EQ(info.chip, u"Apple M2 Pro"_s);
    EXPECT_EQ(info.cores, u"10 cores (6 performance, 4 efficiency)"_s);
    EXPECT_EQ(info.memory, u"16 GB"_s);
}

// Without a chip type, the chip is the processor name joined to its speed with " @ "; the plain
// number 4 still becomes "4 cores".
TEST(MacProfileTest, AnIntelProcessorWithItsSpeed)
{
    MacInfo known = start();
    known.modelIdentifier = u"MacBookPro16,1"_s;
    const MacInfo info = MacProfile::apply(known, intel);
    EXPECT_EQ(info.chip, u"Quad-Core Intel Core i7 @ 2.3 GHz"_s);
    EXPECT_EQ(info.modelIdentifier, u"MacBookPro16,1"_s); // the kernel's value stays
    EXPECT_EQ(info.cores, u"4 cores"_s);
}

// Empty output, an error message, an empty array, a non-object entry and a top-level array all
// keep MacInfo's default model name and start's cores.
TEST(MacProfileTest, OutputThatIsNoProfileChangesNothing)
{
    for (const QString& output : {u""_s, u"/usr/sbin/system_profiler: No such file or directory"_s,
                                  uR"({"SPHardwareDataType":[]})"_s, uR"({"SPHardwareDataType":[1]})"_s,
                                  uR"([{"SPHardwareDataType":[]}])"_s}) {
        const MacInfo info = MacProfile::apply(start(), output);
        EXPECT_EQ(info.modelName, u"Computer"_s) << output.toStdString();
        EXPECT_EQ(info.cores, u"8 cores"_s);
    }
}

// text is empty where coresText must give no text at all.
struct Cores
{
    const char* name;
    QVariant value;
    std::optional<QString> text;
};

class CoreCounts : public ::testing::TestWithParam<Cores>
{};

TEST_P(CoreCounts, Text)
{
    EXPECT_EQ(MacProfile::coresText(GetParam().value), GetParam().text);
}

// With only two numbers after "proc", just the total shows. Text, whole and real numbers all read
// "8 cores". Pieces that are not numbers are skipped, so "proc x:8:y:2:1" reads as 8, 2 and 1.
// Words, a bare "proc" and NaN give nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreCounts,
    ::testing::Values(Cores{"Split", u"proc 10:8:2"_s, u"10 cores (8 performance, 2 efficiency)"_s},
                      Cores{"ProcAlone", u"proc 8"_s, u"8 cores"_s}, Cores{"TwoNumbers", u"proc 8:4"_s, u"8 cores"_s},
                      Cores{"NumberAsText", u"8"_s, u"8 cores"_s}, Cores{"Number", qint64(8), u"8 cores"_s},
                      Cores{"Real", 8.0, u"8 cores"_s}, Cores{"ProcWithoutNumbers", u"proc"_s, std::nullopt},
                      Cores{"SkipsBadPieces", u"proc x:8:y:2:1"_s, u"8 cores (2 performance, 1 efficiency)"_s},
                      Cores{"Words", u"eight"_s, std::nullopt}, Cores{"NaN", std::nan(""), std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
