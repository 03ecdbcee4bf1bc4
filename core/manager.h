// The bootstrap of a flight scene: makes sure a play box is selected, prepares the random
// generator, and instantiates the level template of the selected box. Also carries the scene's
// references the level needs (control sets, message display, recording inset, camera masks).
// Its object is a scene bootstrap, so it wakes after the scene's other objects.
#pragma once

#include <cstdint>
#include <string>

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

// Loads data from the built-in resources or from bundle files in the persistent data folder,
// keeping each loaded bundle open for the rest of the process.
class BundleCache {
public:
    struct Bundle {
        std::string path;
    };
    struct Request {
        std::string bundle;
        std::string asset;
    };
    // The built-in template "{path}/{name}"; null when missing. The bundle name is not used.
    static engine::Template LoadFromResourcesOrBundle(const std::string& path, const std::string& name,
                                                         const std::string& assetBundle);
    // Starts loading `name` from the bundle file `assetBundle` in the persistent data folder;
    // false when the file is missing (looked for again on every call).
    static bool LoadFromBundleAsync(const std::string& path, const std::string& name, const std::string& assetBundle,
                                    Request& request);
    static std::string PersistentDataPath;
    static std::size_t LoadedBundleCount();
};
