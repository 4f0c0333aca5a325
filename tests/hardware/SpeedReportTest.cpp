/*
 * Checks how SpeedReport::parse turns the speed tool's printed text into either a SpeedResult or a
 * SpeedError, and how a result's responsiveness maps to a rating and its label. The parser must
 * find a JSON object among surrounding lines and accept either responsiveness key. Absent figures
 * must come out as empty or zero. Empty, erroneous or non-JSON output must become a message for
 * the user. Two parameterised suites list the failure texts and the rating boundaries, and each
 * row is named after its case.
 */
#include "hardware/SpeedReport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What networkQuality -c prints after a test.
const QString speedSample = uR"({
  "base_rtt" : 21.333,
  "dl_flows" : 12,
  "dl_throughput" : 94400000,
  "end_date" : "5/1/24, 10:00:45 AM",
  "interface_name" : "en0",
  "responsiveness" : 812.5,
  "start_date" : "5/1/24, 10:00:21 AM",
  "ul_flows" : 12,
  "ul_throughput" : 20500000
})"_s;

TEST(SpeedReportTest, ReadsAResult)
{
    // The lines before and after the object are ignored; the object is picked out of the
    // surrounding text.
    const SpeedReport::Outcome outcome = SpeedReport::parse(u"warming up\n"_s + speedSample + u"\n"_s);
    ASSERT_TRUE(std::holds_alternative<SpeedResult>(outcome));
    const SpeedResult& result = std::get<SpeedResult>(outcome);
    EXPECT_DOUBLE_EQ(result.download, 94400000);
    EXPECT_DOUBLE_EQ(result.upload, 20500000);
    EXPECT_EQ(result.rpm, 812.5);
    EXPECT_EQ(result.baseRTT, 21.333);
    EXPECT_EQ(result.interface, u"en0"_s);
    // 812.5 lies in the medium band, which the rating rows below place from 200 up to just under
    // 1000.
    EXPECT_EQ(result.rating(), SpeedResult::Rating::medium);
}

TEST(SpeedReportTest, OptionalFigures)
{
    // dl_responsiveness serves as the rpm when responsiveness is absent; a missing upload reads as
    // 0, and a missing base RTT or interface reads as an empty optional.
    const auto result = std::get<SpeedResult>(SpeedReport::parse(uR"({"dl_throughput":5e7,"dl_responsiveness":1500})"_s));
    EXPECT_DOUBLE_EQ(result.upload, 0);
    EXPECT_EQ(result.rpm, 1500);
    EXPECT_FALSE(result.baseRTT);
    EXPECT_FALSE(result.interface);
}

// One row: the name gtest shows, the tool's output, and the message expected from it.
struct Failure
{
    const char* name;
    QString output;
    QString message;
};

class SpeedFailures : public ::testing::TestWithParam<Failure>
{};

TEST_P(SpeedFailures, Message)
{
    const SpeedReport::Outcome outcome = SpeedReport::parse(GetParam().output);
    ASSERT_TRUE(std::holds_alternative<SpeedError>(outcome));
    EXPECT_EQ(std::get<SpeedError>(outcome).message, GetParam().message);
}

// An error_code wins over any figures and is quoted whether it is a number or text. A download
// given as text counts as missing. Text without a proper object is trimmed and passed through, and
// a closing brace before the opening one counts as such text. Long text is cut to 140 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedFailures,
    ::testing::Values(
        Failure{"Empty", u""_s, u"The test didn't return a result. Check your connection."_s},
        Failure{"Blank", u" \n\t "_s, u"The test didn't return a result. Check your connection."_s},
        Failure{"ErrorCodeWins", uR"({"error_code":-1009,"dl_throughput":1000})"_s,
                u"The test failed (-1009). Check your connection."_s},
        Failure{"ErrorCodeText", uR"({"error_code":"timeout"})"_s, u"The test failed (timeout). Check your connection."_s},
        Failure{"NoDownload", uR"({"ul_throughput":1000})"_s, u"The test didn't return a download speed."_s},
        Failure{"DownloadAsText", uR"({"dl_throughput":"fast"})"_s, u"The test didn't return a download speed."_s},
        Failure{"PlainText", u"\n  Error: no network  \n"_s, u"Error: no network"_s},
        Failure{"ClosingBeforeOpening", u"} oops {"_s, u"} oops {"_s},
        Failure{"LongText", QString(200, u'x'), QString(140, u'x')}),
    [](const auto& row) { return std::string(row.param.name); });

// A responsiveness reading, or none, together with the rating and label expected for it.
struct Rated
{
    const char* name;
    std::optional<double> rpm;
    SpeedResult::Rating rating;
    const char16_t* label;
};

class SpeedRatings : public ::testing::TestWithParam<Rated>
{};

TEST_P(SpeedRatings, FromResponsiveness)
{
    SpeedResult result;
    result.rpm = GetParam().rpm;
    EXPECT_EQ(result.rating(), GetParam().rating);
    EXPECT_EQ(SpeedResult::label(result.rating()), QString::fromUtf16(GetParam().label));
}

// Below 200 is low, 200 up to under 1000 is medium, and 1000 or more is high. 999.6 stays medium,
// so the value is not rounded before it is compared.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedRatings,
                         ::testing::Values(Rated{"None", std::nullopt, SpeedResult::Rating::unknown, u"Unknown"},
                                           Rated{"JustLow", 199.9, SpeedResult::Rating::low, u"Low"},
                                           Rated{"Medium", 200, SpeedResult::Rating::medium, u"Medium"},
                                           Rated{"JustMedium", 999.6, SpeedResult::Rating::medium, u"Medium"},
                                           Rated{"High", 1000, SpeedResult::Rating::high, u"High"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
