// The bundle cache keeps a bundle file once it is found, and looks for a missing one again; its
// assets load on a worker thread, each request with its own cancel token, and the loaded assets
// stay in a cache of the most recently used.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/manager.h"
#include "engine/base/bundle_archive.h"
#include "flight_fixture.h"

namespace {

// A bundle archive file in the test's folder holding `entries` (name, text).
void WriteBundle(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    engine::BundleArchive a;
    ASSERT_TRUE(a.Open(path, "test bundle"));
    for (const auto& [name, text] : entries) ASSERT_TRUE(a.Write(name, engine::Bytes(text.begin(), text.end())));
}

TEST_F(FlightTest, BundleFoundOnceAndMissingOneLookedForAgain) {
    BundleCache::PersistentDataPath = dir_.string();
    const std::size_t before = BundleCache::LoadedBundleCount();
    BundleCache::Request req;
    EXPECT_FALSE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_01_02", "scene6resources", req));
    EXPECT_EQ(BundleCache::LoadedBundleCount(), before) << "a miss is not remembered";

    WriteBundle(Path("scene6resources"), {{"heightdata_01_02", "1 2 3"}});
    ASSERT_TRUE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_01_02", "scene6resources", req));
    EXPECT_EQ(req.asset, "heightdata_01_02");
    EXPECT_EQ(BundleCache::LoadedBundleCount(), before + 1);

    std::filesystem::remove(Path("scene6resources"));
    ASSERT_TRUE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_03_04", "scene6resources", req))
        << "a loaded bundle stays open for the rest of the process";
    EXPECT_EQ(BundleCache::LoadedBundleCount(), before + 1);
}

// A file that is there but is not a bundle gives none and is not kept, so a later call tries again;
// it is not overwritten.
TEST_F(FlightTest, AFileThatIsNotABundleIsNotKept) {
    BundleCache::PersistentDataPath = dir_.string();
    const std::size_t before = BundleCache::LoadedBundleCount();
    WriteFile("otherbundle", "not a bundle");
    BundleCache::Request req;
    EXPECT_FALSE(BundleCache::LoadFromBundleAsync("dworld/heights", "x", "otherbundle", req));
    EXPECT_EQ(BundleCache::LoadedBundleCount(), before);
    std::ifstream in(Path("otherbundle"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a bundle");
}

// The request yields the asset's bytes; a name the bundle lacks yields none.
TEST_F(FlightTest, ABundlesAssetLoadsAndAMissingOneGivesNone) {
    BundleCache::PersistentDataPath = dir_.string();
    BundleCache::ClearAssetCache();
    WriteBundle(Path("loadbundle"), {{"heightdata_05_06", "10 20 30"}});
    BundleCache::Request found, missing;
    ASSERT_TRUE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_05_06", "loadbundle", found));
    ASSERT_TRUE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_07_08", "loadbundle", missing));
    EXPECT_EQ(found.Text(), "10 20 30");
    EXPECT_TRUE(found.isDone());
    EXPECT_FALSE(missing.Wait());
    EXPECT_TRUE(BundleCache::IsCached("loadbundle", "heightdata_05_06"));
}

// Two requests of one asset: cancelling the first leaves the second's load alone.
TEST_F(FlightTest, CancellingOneRequestLeavesAnotherOfTheSameAsset) {
    BundleCache::PersistentDataPath = dir_.string();
    BundleCache::ClearAssetCache();
    WriteBundle(Path("cancelbundle"), {{"cell", "abc"}});
    for (int round = 0; round < 20; ++round) {
        BundleCache::Request first, second;
        ASSERT_TRUE(BundleCache::LoadFromBundleAsync("p", "cell", "cancelbundle", first));
        first.Cancel();
        ASSERT_TRUE(BundleCache::LoadFromBundleAsync("p", "cell", "cancelbundle", second));
        EXPECT_NE(first.cancel, second.cancel) << "each request has its own token";
        EXPECT_FALSE(second.cancel->IsCancelled());
        EXPECT_EQ(second.Text(), "abc") << "round " << round;
        first.Wait();
    }
}

// Capacity 2: loading a third asset pushes out the one used longest ago, never the newest; a
// use of an older one keeps it.
TEST_F(FlightTest, TheAssetCacheDropsTheLeastRecentlyUsed) {
    BundleCache::PersistentDataPath = dir_.string();
    BundleCache::ClearAssetCache();
    const std::size_t capacity = BundleCache::AssetCacheCapacity;
    BundleCache::AssetCacheCapacity = 2;
    WriteBundle(Path("lrubundle"), {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}});
    const auto load = [](const char* name) {
        BundleCache::Request r;
        EXPECT_TRUE(BundleCache::LoadFromBundleAsync("p", name, "lrubundle", r));
        return r.Text();
    };
    EXPECT_EQ(load("a"), "A");
    EXPECT_EQ(load("b"), "B");
    EXPECT_EQ(load("c"), "C");
    EXPECT_EQ(BundleCache::CachedAssetCount(), 2u);
    EXPECT_FALSE(BundleCache::IsCached("lrubundle", "a")) << "the oldest went";
    EXPECT_TRUE(BundleCache::IsCached("lrubundle", "c")) << "the newest stays";
    EXPECT_EQ(load("b"), "B");  // b used again: c is now the older
    EXPECT_EQ(load("d"), "D");
    EXPECT_TRUE(BundleCache::IsCached("lrubundle", "b"));
    EXPECT_TRUE(BundleCache::IsCached("lrubundle", "d"));
    EXPECT_FALSE(BundleCache::IsCached("lrubundle", "c"));
    BundleCache::AssetCacheCapacity = capacity;
    BundleCache::ClearAssetCache();
}

TEST_F(FlightTest, BuiltInResourceMissingGivesNone) {
    EXPECT_FALSE(BundleCache::LoadFromResourcesOrBundle("dworld/heights", "heightdata_99_99", "scene6resources"));
}

}  // namespace
