// The bootstrap of a flight scene: makes sure a play box is selected, prepares the random
// generator, and instantiates the level template of the selected box. Also carries the scene's
// references the level needs (control sets, message display, recording inset, camera masks).
// Its object is a scene bootstrap, so it wakes after the scene's other objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/bundle_archive.h"

#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"

class Manager : public engine::Component {
public:
    engine::Ref<engine::GameObject> ControlsFull;
    engine::Ref<engine::GameObject> ControlsSimple;
    engine::Ref<engine::GameObject> ControlsRemote;
    engine::Ref<engine::GameObject> GUIMessage;
    engine::Ref<engine::GameObject> TargetCamera;
    engine::Ref<engine::GameObject> TargetCameraTimeRec;
    std::uint32_t MainCameraFullMask = 0xFFFFFFFFu;
    std::string TestLevel = "0101";
    std::string TestAircraft;
    static inline engine::Ref<Manager> instance;
    std::uint32_t MainCameraOriginalMask = 0xFFFFFFFFu;

    // Seeds the engine generator from the clock at set-up; a fixed-seed run turns it off.
    static inline bool SeedFromClock = true;

    void Awake() override;
    void OnDestroy() override;
};

// Loads data from the built-in resources or from bundle files (engine/base/bundle_archive.h) in
// the persistent data folder, keeping each loaded bundle open for the rest of the process. A
// bundle's asset loads on a worker thread; what was loaded is kept in a small cache of the most
// recently used assets for later requests.
class BundleCache {
public:
    // Cancels one load. Every request gets a token of its own, so cancelling one request never
    // cancels another of the same asset.
    class CancelToken {
    public:
        void Cancel() { cancelled_.store(true); }
        bool IsCancelled() const { return cancelled_.load(); }

    private:
        std::atomic<bool> cancelled_{false};
    };
    struct Bundle {
        std::string path;
        std::shared_ptr<engine::BundleArchive> archive;
        std::shared_ptr<std::mutex> lock;  // one reader of the archive at a time
    };
    struct Request {
        std::string bundle;
        std::string asset;
        std::shared_ptr<CancelToken> cancel;
        std::shared_future<std::optional<engine::Bytes>> result;

        bool isDone() const;
        // Waits for the load: the asset's bytes; none when cancelled or the bundle lacks it.
        std::optional<engine::Bytes> Wait() const;
        // The asset read as text (empty without it).
        std::string Text() const;
        void Cancel() const {
            if (cancel) cancel->Cancel();
        }
    };
    // The built-in template "{path}/{name}"; null when missing. The bundle name is not used.
    static engine::Template LoadFromResourcesOrBundle(const std::string& path, const std::string& name,
                                                         const std::string& assetBundle);
    // Starts loading `name` from the bundle file `assetBundle` in the persistent data folder;
    // false when the file is missing or is not a bundle (looked for again on every call).
    static bool LoadFromBundleAsync(const std::string& path, const std::string& name, const std::string& assetBundle,
                                    Request& request);
    static std::string PersistentDataPath;
    static std::size_t LoadedBundleCount();

    // The loaded-asset cache: at most AssetCacheCapacity assets; a new one pushes out the one used
    // longest ago.
    static inline std::size_t AssetCacheCapacity = 16;
    static bool IsCached(const std::string& assetBundle, const std::string& name);
    static std::size_t CachedAssetCount();
    static void ClearAssetCache();
};
