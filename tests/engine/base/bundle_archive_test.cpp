// The bundle archive keeps named entries across openings, and a damaged file costs only what was
// damaged: it is logged, cut back or started again, and the entries are made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/base/bundle_archive.h"
#include "engine/base/log.h"

using engine::BundleArchive;
using engine::Bytes;

namespace {

// Gives each test its own temporary folder, so a file damaged in one test can't reach the next.
// SetUp just composes the archive's path; the first Open has to create the file.
class BundleArchiveTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string file;
    void SetUp() override {
        char tmpl[] = "/tmp/skydeck-bundle-XXXXXX";
        dir = mkdtemp(tmpl);
        file = (dir / "scene6resources").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Builds contents that depend on the seed: byte i is seed + 7i modulo 256, so Blob(10, 2)
    // starts 2, 9, 16. Different seeds differ already in the first byte, which lets a comparison
    // tell whose data came back.
    static Bytes Blob(std::size_t n, std::uint8_t seed) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(seed + i * 7);
        return b;
    }
    // Makes "b" counting calls.
    std::optional<Bytes> Make(int& calls, std::uint8_t seed) {
        ++calls;
        return Blob(1000, seed);
    }
};

TEST(Crc32, MatchesThePublishedCheckValue) {
    const std::string s = "123456789";  // the CRC-32 (IEEE) check value of this text is CBF43926
    EXPECT_EQ(engine::Crc32(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), 0xCBF43926u);
}

TEST_F(BundleArchiveTest, EntriesSurviveReopeningAndAreMadeOnce) {
    int calls = 0;
    {
        BundleArchive a;
        ASSERT_TRUE(a.Open(file, "v1"));
        EXPECT_EQ(*a.ReadOrMake("cell_a", [&] { return Make(calls, 1); }), Blob(1000, 1));
        EXPECT_EQ(*a.ReadOrMake("cell_a", [&] { return Make(calls, 9); }), Blob(1000, 1));
        EXPECT_TRUE(a.Write("cell_b", Blob(10, 2)));
    }
    EXPECT_EQ(calls, 1);
    // The first archive has gone out of scope, so b has just the file to answer from.
    BundleArchive b;
    ASSERT_TRUE(b.Open(file, "v1"));
    EXPECT_EQ(b.Names(), (std::vector<std::string>{"cell_a", "cell_b"}));
    EXPECT_EQ(*b.Read("cell_b"), Blob(10, 2));
    EXPECT_EQ(*b.ReadOrMake("cell_a", [&] { return Make(calls, 9); }), Blob(1000, 1));
    EXPECT_EQ(calls, 1) << "read back, not made again";
    EXPECT_FALSE(b.Read("cell_c"));
}

// Two archives on one file play the two processes. Both open before the entry exists, so the
// second must look at the file again before it calls its maker.
TEST_F(BundleArchiveTest, AnotherProcessesEntryIsFoundBeforeMakingIt) {
    BundleArchive first, second;
    ASSERT_TRUE(first.Open(file, "v1"));
    ASSERT_TRUE(second.Open(file, "v1"));
    ASSERT_TRUE(first.Write("cell", Blob(50, 3)));
    int calls = 0;
    EXPECT_EQ(*second.ReadOrMake("cell", [&] { return Make(calls, 4); }), Blob(50, 3));
    EXPECT_EQ(calls, 0);
}

// Each damage: what the file is turned into, what the log says, and which entries survive.
struct Damage {
    const char* name;
    void (*apply)(const std::string& file);
    const char* logged;
    std::vector<std::string> kept;
};

void Garbage(const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "not an archive at all"; }
// Cuts 300 bytes off a file whose last entry holds 1000, so the end of "second" is missing while
// "first" stays whole.
void CutMidRecord(const std::string& f) {
    std::filesystem::resize_file(f, std::filesystem::file_size(f) - 300);  // inside the last record
}
// Changes one byte and leaves the length alone, so the damage can't be noticed from sizes. XOR
// with a nonzero value can't give the old byte back.
void FlipLastByte(const std::string& f) {
    std::fstream s(f, std::ios::binary | std::ios::in | std::ios::out);
    s.seekg(-1, std::ios::end);
    const char c = char(s.get() ^ 0x5A);
    // The read moved the position on by one, and a file stream needs a seek between reading and
    // writing anyway.
    s.seekp(-1, std::ios::end);
    s.put(c);
}
void Empty(const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::trunc); }

class DamagedArchive : public BundleArchiveTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedArchive, IsLoggedAndRebuiltNeverTrusted) {
    {
        BundleArchive a;
        ASSERT_TRUE(a.Open(file, "v1"));
        ASSERT_TRUE(a.Write("first", Blob(1000, 1)));
        ASSERT_TRUE(a.Write("second", Blob(1000, 2)));
    }
    GetParam().apply(file);
    BundleArchive b;
    ASSERT_TRUE(b.Open(file, "v1"));
    if (*GetParam().logged) {
        EXPECT_NE(engine::log::lastLine().find(GetParam().logged), std::string::npos) << engine::log::lastLine();
    }
    EXPECT_EQ(b.Names(), GetParam().kept);
    int calls = 0;
    // "second" is in no case's kept list, so it has to come from the maker, whose seed 2 gives the
    // bytes first written.
    EXPECT_EQ(*b.ReadOrMake("second", [&] { return Make(calls, 2); }), Blob(1000, 2));
    // What was made again is kept for the next opening.
    BundleArchive c;
    // b is still open here, so the entry must reach the file when it is made and not when the
    // archive closes.
    ASSERT_TRUE(c.Open(file, "v1"));
    EXPECT_EQ(*c.Read("second"), Blob(1000, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedArchive,
    ::testing::Values(Damage{"garbage", Garbage, "not a bundle archive", {}},
                      Damage{"cut_mid_record", CutMidRecord, "broken record", {"first"}},
                      Damage{"flipped_byte", FlipLastByte, "broken record", {"first"}},
                      Damage{"empty_file", Empty, "", {}}),
    [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

// The stamp says what the entries were made from. Opening with another one succeeds but drops the
// old entries, since they belong to other data.
TEST_F(BundleArchiveTest, OtherStampStartsAgain) {
    {
        BundleArchive a;
        ASSERT_TRUE(a.Open(file, "made from relief A"));
        ASSERT_TRUE(a.Write("cell", Blob(10, 1)));
    }
    BundleArchive b;
    ASSERT_TRUE(b.Open(file, "made from relief B"));
    EXPECT_NE(engine::log::lastLine().find("other data"), std::string::npos) << engine::log::lastLine();
    EXPECT_TRUE(b.Names().empty());
}

// The parent folders don't exist, so Open fails. ReadOrMake must still hand over the maker's
// result, while Write reports failure.
TEST_F(BundleArchiveTest, AFolderThatCannotHoldItStillMakesEntries) {
    BundleArchive a;
    EXPECT_FALSE(a.Open((dir / "missing/folder/archive").string(), "v1"));
    int calls = 0;
    EXPECT_EQ(*a.ReadOrMake("cell", [&] { return Make(calls, 5); }), Blob(1000, 5));
    EXPECT_FALSE(a.Write("cell", Blob(3, 1)));
}

}  // namespace
