// The one version rule: the update prompt's decision and every ordering of two version texts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "services/app_version.h"

namespace {

// Checks version ordering through a table in which each row becomes its own named test, fed to
// IsOlder and, for rows marked older, to Compare with the arguments swapped. The packed number is
// tested apart from the ordering, because its digits can overlap between parts.
struct OlderCase {
    const char* name;
    const char* current;
    const char* required;
    bool older;
};

// Found by argument-dependent lookup, so it must stay in the namespace of OlderCase for failures
// to print readable versions.
void PrintTo(const OlderCase& c, std::ostream* os) { *os << c.current << " against " << c.required; }

class VersionIsOlder : public ::testing::TestWithParam<OlderCase> {};

TEST_P(VersionIsOlder, DecidesTheUpdatePrompt) {
    const OlderCase& c = GetParam();
    EXPECT_EQ(app_version::IsOlder(c.current, c.required), c.older) << c.current << " against " << c.required;
    // one rule for both directions: a strictly older version is never also newer
    if (c.older) {
        // For 2.9 against 2.10 this asks whether 2.10 compares above 2.9. Equal and garbled rows
        // are left out, as they promise no strict order.
        EXPECT_GT(app_version::Compare(c.required, c.current), 0);
    }
}

// The generator uses `name` because test names must be unique and cannot contain the dots of a
// version text.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionIsOlder,
    ::testing::Values(OlderCase{"MajorAboveAllMinors", "2.9.9", "3", true},
                      OlderCase{"Equal", "2.3.1", "2.3.1", false},
                      OlderCase{"NumericNotText", "2.9", "2.10", true},
                      OlderCase{"ThirdPartTens", "2.5.1", "2.5.10", true},
                      OlderCase{"NewerMinor", "2.6", "2.5.99", false},
                      // the packed form would weigh 2.0.150 as 201500, above 2.1's 201000
                      OlderCase{"PartOf150BelowNextMinor", "2.0.150", "2.1", true},
                      OlderCase{"PartOf100AboveNinetyNine", "2.100", "2.99", false},
                      OlderCase{"PartOf100BelowHundredOne", "2.100", "2.101", true},
                      OlderCase{"MissingPartIsZero", "2.3", "2.3.0", false},
                      OlderCase{"FourthPartCounts", "1.2.3.4", "1.2.3.5", true},
                      OlderCase{"GarbledRequiredNeverBlocks", "1.0.0", "2.x", false},
                      OlderCase{"EmptyRequiredNeverBlocks", "1.0.0", "", false}),
    [](const ::testing::TestParamInfo<OlderCase>& i) { return std::string(i.param.name); });

// The parts weigh 100000, 1000 and 10, so 2.3.1 gives 200000 + 3000 + 10 = 203010. A fourth part
// adds nothing, and one part that is not a number makes the whole result 0.
TEST(VersionNumber, PackedFormForLogs) {
    EXPECT_EQ(app_version::ToNumber("2.3.1"), 203010);
    EXPECT_EQ(app_version::ToNumber("1.2.3.4"), 102030);
    EXPECT_EQ(app_version::ToNumber(".2"), 200000);  // empty parts are dropped
    EXPECT_EQ(app_version::ToNumber(""), 0);
    EXPECT_EQ(app_version::ToNumber("2.a"), 0);
}

}  // namespace
