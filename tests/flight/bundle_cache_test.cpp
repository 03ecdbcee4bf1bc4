// The bundle cache keeps a bundle file once it is found, and looks for a missing one again.
#include <gtest/gtest.h>

#include "core/manager.h"
#include "flight_fixture.h"

namespace {

TEST_F(FlightTest, BundleFoundOnceAndMissingOneLookedForAgain) {
    BundleCache::PersistentDataPath = dir_.string();
    const std::size_t before = BundleCache::LoadedBundleCount();
    BundleCache::Request req;
    EXPECT_FALSE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_01_02", "scene6resources", req));
    EXPECT_EQ(BundleCache::LoadedBundleCount(), before) << "a miss is not remembered";

    WriteFile("scene6resources", "bundle");
    ASSERT_TRUE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_01_02", "scene6resources", req));
    EXPECT_EQ(req.asset, "heightdata_01_02");
    EXPECT_EQ(BundleCache::LoadedBundleCount(), before + 1);

    std::filesystem::remove(Path("scene6resources"));
    ASSERT_TRUE(BundleCache::LoadFromBundleAsync("dworld/heights", "heightdata_03_04", "scene6resources", req))
        << "a loaded bundle stays open for the rest of the process";
    EXPECT_EQ(BundleCache::LoadedBundleCount(), before + 1);
}

TEST_F(FlightTest, BuiltInResourceMissingGivesNone) {
    EXPECT_FALSE(BundleCache::LoadFromResourcesOrBundle("dworld/heights", "heightdata_99_99", "scene6resources"));
}

}  // namespace
