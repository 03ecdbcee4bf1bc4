#include "core/manager.h"

#include <chrono>
#include <filesystem>
#include <map>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"

void Manager::Awake() {
    if (!Master::SelectedPlayBox) {
        Master::SelectedPlayBox = PlayBox::Find(TestLevel);
        if (Master::SelectedPlayBox && !TestAircraft.empty()) Master::Aircraft = TestAircraft;
    }
    instance = this;
    if (SeedFromClock) {
        // Local time in ticks of 100 ns from the first day of year 1, cut to its low 32 bits.
        using namespace std::chrono;
        const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
        const long long ticks = since1970 + 621355968000000000LL;
        engine::Random::InitState(static_cast<std::uint64_t>(static_cast<std::int32_t>(ticks & 0xFFFFFFFF)));
    }
    engine::Resources::UnloadUnusedAssets();
    PlayBoxPtr box = Master::SelectedPlayBox;
    if (!box) {
        LOG_WARN("Manager: no play box selected and none with ID '" << TestLevel << "'");
        return;
    }
    engine::Template t = engine::Resources::Load("Levels/" + box->levelName);
    if (!t) return;  // logged by the loader; the scene stays without a mission
    engine::Instantiate(t);
}

void Manager::OnDestroy() { instance.ResetIf(this); }

// --- bundle cache -------------------------------------------------------------------------------

std::string BundleCache::PersistentDataPath = ".";

namespace {
std::map<std::string, BundleCache::Bundle>& assetBundles() {
    static std::map<std::string, BundleCache::Bundle> bundles;
    return bundles;
}
}  // namespace

engine::Template BundleCache::LoadFromResourcesOrBundle(const std::string& path, const std::string& name,
                                                        const std::string&) {
    if (!engine::Resources::Exists(path + "/" + name)) return {};
    return engine::Resources::Load(path + "/" + name);
}

bool BundleCache::LoadFromBundleAsync(const std::string&, const std::string& name, const std::string& assetBundle,
                                      Request& request) {
    auto& bundles = assetBundles();
    if (!bundles.count(assetBundle)) {
        const std::string file = PersistentDataPath + "/" + assetBundle;
        LOG_INFO("Loading Bundle");
        LOG_INFO(file);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return false;  // a miss is not remembered
        bundles[assetBundle] = Bundle{file};
    }
    LOG_INFO("Loading asset async from bundle");
    request = Request{assetBundle, name};
    return true;
}

std::size_t BundleCache::LoadedBundleCount() { return assetBundles().size(); }
