// Detail tiers ("Details Low", "Details Medium", "Details Full") turned into the static values
// that scenery, terrain, water, shadows, materials, lights and the cockpit read when created.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QualitySet {
public:
    enum class QualityLevel { LOW = 0, HIGH = 1 };

    static inline int GlobalLevel = 0;
    static inline int m_BlobShadowLevel = 0;
    static inline QualityLevel OceanLevelHD = QualityLevel::LOW;
    static inline QualityLevel OceanLevelSD = QualityLevel::LOW;
    static inline int PopupBGEffectLevel = 1;
    static inline int MaterialsLevel = 0;
    static inline bool RealtimeShadows = false;
    static inline bool CockpitRain = true;
    static inline int TreeDistance = 0;
    static inline int Lights = 0;
    static inline bool forceMemoryRelease = false;
    static inline int TimeMultiply = 3;
    static inline int particleLevel = 0;
    static inline std::vector<std::string> modelsLow{"KINDLE FIRE", "KFOT", "KFTT", "KFJWI", "KFJWA"};
    static inline std::vector<std::string> modelsMedium{};
    static inline std::vector<std::string> modelsFull{"KFAPWA", "KFAPWI", "KFTHWA", "KFTHWI", "KFSOWI", "SD4930UR"};

    // What the tier guess and the resolution switch need of the device and the renderer. The
    // renderer installs its own hooks; tests set the values.
    struct Device {
        std::string model = "PC";
        int processorCount = 4;
        bool supportsShadows = true;
        int screenWidth = 1280;
        int screenHeight = 720;
        int qualityLevel = 0;  // the engine's current quality level
        std::function<void(int)> setQualityLevel;                 // null: just store it
        std::function<void(int, int, bool)> setResolution;        // width, height, full screen
    };
    static Device& device();

    static int BlobShadowLevel() { return m_BlobShadowLevel; }
    static void SetBlobShadowLevel(int value);

    // Resets and applies the tier; runs on first use (EnsureInitialised) and again when asked.
    static void Init();
    static void EnsureInitialised();
};

// Picks one of two materials by `QualitySet::MaterialsLevel` when its object is created. The
// renderer gives materials meaning; here the choice is kept as the name of the material.
class QualityMaterials {
public:
    std::string materialQuality0;
    std::string materialQuality1;
    // Returns the material to use, or the current one for any other level.
    std::string Pick(const std::string& current) const;
};
