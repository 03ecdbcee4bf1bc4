/*
 * Starts the mission of a scene and serves assets out of bundle files. Awake settles on a play
 * box, seeds the random generator if asked and instantiates the level the box names. BundleCache
 * keeps opened archives in a map and reads from them on worker threads, with a bounded cache of
 * asset bytes in front. The workers share that cache under its lock but never touch the map, which
 * has no lock and so must be used by one thread at a time.
 */
#include "core/manager.h"

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <list>
#include <map>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"

void Manager::Awake() {
    // The test values apply only when nothing was selected beforehand, and the test aircraft only
    // if the test level is found.
    if (!Master::SelectedPlayBox) {
        Master::SelectedPlayBox = PlayBox::Find(TestLevel);
        if (Master::SelectedPlayBox && !TestAircraft.empty()) Master::Aircraft = TestAircraft;
    }
    // Set before the level is instantiated, so that level code such as SetRecording can find the
    // manager.
    instance = this;
    if (SeedFromClock) {
        // Local time in ticks of 100 ns from the first day of year 1, cut to its low 32 bits.
        using namespace std::chrono;
        const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
        const long long ticks = since1970 + 621355968000000000LL;
        // The signed cast extends bit 31: low bits 0x80000000 become the seed 0xFFFFFFFF80000000,
        // while 0x7FFFFFFF stays as it is.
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

// Most recently used first; its own lock (the loads fill it from their threads).
struct AssetCache {
    std::mutex lock;
    std::list<std::pair<std::string, engine::Bytes>> entries;
};
AssetCache& assetCache() {
    static AssetCache c;
    return c;
}
// The bundle name is part of the key, so assets of the same name in two bundles stay apart.
std::string CacheKey(const std::string& bundle, const std::string& asset) { return bundle + "/" + asset; }

std::optional<engine::Bytes> CachedAsset(const std::string& key) {
    AssetCache& c = assetCache();
    std::lock_guard<std::mutex> g(c.lock);
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
        if (it->first == key) {
            // Splicing relinks the node without copying its bytes. The caller gets a copy, which
            // stays valid after the entry is evicted.
            c.entries.splice(c.entries.begin(), c.entries, it);  // now the most recent
            return c.entries.front().second;
        }
    return std::nullopt;
}

// Two loads of one asset can both miss and both arrive here, so an older entry with the key is
// removed first. With a capacity of 2 and entries B, A, adding C leaves C, B. A capacity of 0
// works as 1.
void CacheAsset(const std::string& key, const engine::Bytes& bytes) {
    AssetCache& c = assetCache();
    std::lock_guard<std::mutex> g(c.lock);
    c.entries.remove_if([&](const auto& e) { return e.first == key; });
    c.entries.emplace_front(key, bytes);
    // The oldest use goes, never the entry just made.
    while (c.entries.size() > std::max<std::size_t>(BundleCache::AssetCacheCapacity, 1)) c.entries.pop_back();
}
}  // namespace

engine::Template BundleCache::LoadFromResourcesOrBundle(const std::string& path, const std::string& name,
                                                        const std::string&) {
    if (!engine::Resources::Exists(path + "/" + name)) return {};
    return engine::Resources::Load(path + "/" + name);
}

// Returns false, leaving `request` untouched, only when the bundle file is missing or cannot be
// opened. An asset missing inside the bundle still returns true and shows up as an empty result
// from Wait.
bool BundleCache::LoadFromBundleAsync(const std::string&, const std::string& name, const std::string& assetBundle,
                                      Request& request) {
    auto& bundles = assetBundles();
    auto found = bundles.find(assetBundle);
    if (found == bundles.end()) {
        const std::string file = PersistentDataPath + "/" + assetBundle;
        LOG_INFO("Loading Bundle");
        LOG_INFO(file);
        // With the error code overload a file system error reads as "no file" instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return false;  // a miss is not remembered
        auto archive = std::make_shared<engine::BundleArchive>();
        if (!archive->OpenForReading(file)) return false;  // not stored: a later call tries again
        found = bundles.emplace(assetBundle, Bundle{file, archive, std::make_shared<std::mutex>()}).first;
    }
    LOG_INFO("Loading asset async from bundle");
    // The copy shares ownership of the archive and its mutex, so the worker does not depend on the
    // map entry.
    const Bundle bundle = found->second;
    auto token = std::make_shared<CancelToken>();
    const std::string key = CacheKey(assetBundle, name);
    // If the old request held the last reference to a load still running, this assignment blocks
    // until that load ends.
    request = Request{assetBundle, name, token, {}};
    // The async policy is required: a deferred task would never report ready to isDone.
    request.result = std::async(std::launch::async, [bundle, token, key, name]() -> std::optional<engine::Bytes> {
                         if (token->IsCancelled()) return std::nullopt;
                         // Checked before the bundle's lock is taken, so a hit need not wait for
                         // another read.
                         if (auto cached = CachedAsset(key)) return cached;
                         std::optional<engine::Bytes> bytes;
                         {
                             // One read at a time per archive; different bundles can be read in
                             // parallel.
                             std::lock_guard<std::mutex> g(*bundle.lock);
                             bytes = bundle.archive->Read(name);
                         }
                         // A load cancelled during the read drops its bytes uncached.
                         if (!bytes || token->IsCancelled()) return std::nullopt;
                         CacheAsset(key, *bytes);
                         return bytes;
                     }).share();
    return true;
}

// A request that was never started counts as done; the zero timeout makes this a poll.
bool BundleCache::Request::isDone() const {
    return !result.valid() || result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Blocks until the load ends. The future is shared, so this can be called repeatedly.
std::optional<engine::Bytes> BundleCache::Request::Wait() const {
    if (!result.valid()) return std::nullopt;
    return result.get();
}

// A failed load and an empty asset both give an empty string; use Wait to tell them apart.
std::string BundleCache::Request::Text() const {
    const std::optional<engine::Bytes> b = Wait();
    return b ? std::string(b->begin(), b->end()) : std::string();
}

std::size_t BundleCache::LoadedBundleCount() { return assetBundles().size(); }

// Only looks: unlike a load, it does not move the entry to the front.
bool BundleCache::IsCached(const std::string& assetBundle, const std::string& name) {
    AssetCache& c = assetCache();
    std::lock_guard<std::mutex> g(c.lock);
    const std::string key = CacheKey(assetBundle, name);
    for (const auto& e : c.entries)
        if (e.first == key) return true;
    return false;
}

std::size_t BundleCache::CachedAssetCount() {
    AssetCache& c = assetCache();
    std::lock_guard<std::mutex> g(c.lock);
    return c.entries.size();
}

// Opened bundles stay open, and loads still running may add entries afterwards.
void BundleCache::ClearAssetCache() {
    AssetCache& c = assetCache();
    std::lock_guard<std::mutex> g(c.lock);
    c.entries.clear();
}
