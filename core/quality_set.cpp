/*
 * Chooses one of three detail tiers and turns it into graphics settings. EnsureInitialised runs
 * Init if it hasn't run yet; Init first writes defaults, and on the GOOGLE and AMAZON markets goes
 * on to a tier. A tier already in the prefs wins, otherwise model name fragments, then core count
 * and tablet form, choose one and store it. Screen size and quality level then go out through the
 * Device callbacks, where set.
 */
#include "core/quality_set.h"

#include <algorithm>
#include <cctype>

#include "core/master.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

constexpr const char* kDetailKey = "DetailLevel";

// The search is case-sensitive and Init passes an upper-cased model, so a fragment with lower-case
// letters would not match.
bool ContainsAny(const std::string& model, const std::vector<std::string>& fragments) {
    return std::any_of(fragments.begin(), fragments.end(),
                       [&](const std::string& f) { return model.find(f) != std::string::npos; });
}

bool initialised = false;

}  // namespace

QualitySet::Device& QualitySet::device() {
    static Device d;
    return d;
}

void QualitySet::SetBlobShadowLevel(int value) {
    m_BlobShadowLevel = value;
    LOG_INFO("SETTING:" << value);
}

// A direct call to Init runs it again; this one leaves a finished setup alone.
void QualitySet::EnsureInitialised() {
    if (!initialised) Init();
}

void QualitySet::Init() {
    initialised = true;
    GlobalLevel = 0;
    SetBlobShadowLevel(0);
    RealtimeShadows = false;
    CockpitRain = true;
    OceanLevelHD = OceanLevelSD = QualityLevel::LOW;
    PopupBGEffectLevel = 0;
    MaterialsLevel = 0;
    TimeMultiply = 3;
    particleLevel = 0;
    TreeDistance = 0;
    forceMemoryRelease = false;
    Master::MultiCamera = false;

    if (Master::Market != eMarket::GOOGLE && Master::Market != eMarket::AMAZON) return;

    Device& dev = device();
    if (!engine::Prefs::HasKey(kDetailKey)) {
        std::string model = dev.model;
        std::transform(model.begin(), model.end(), model.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Later lists win: a model matching both a low and a full fragment starts in full.
        if (ContainsAny(model, modelsLow)) engine::Prefs::SetString(kDetailKey, "Details Low");
        if (ContainsAny(model, modelsMedium)) engine::Prefs::SetString(kDetailKey, "Details Medium");
        if (ContainsAny(model, modelsFull)) engine::Prefs::SetString(kDetailKey, "Details Full");
    }
    // Tested again because the lists may have stored a tier. Four or more cores give full; below
    // that a tablet gives medium, and of the rest one core gives low and two or three give medium.
    if (!engine::Prefs::HasKey(kDetailKey)) {
        std::string tier;
        if (dev.processorCount > 3) tier = "Details Full";
        else if (Master::IsTablet()) tier = "Details Medium";
        else if (dev.processorCount < 2) tier = "Details Low";
        else tier = "Details Medium";
        engine::Prefs::SetString(kDetailKey, tier);
    }

    const std::string tier = engine::Prefs::GetString(kDetailKey, "Details Low");
    if (tier == "Details Low") {
        GlobalLevel = 1;
        MaterialsLevel = 1;
        TimeMultiply = 3;
        particleLevel = 0;
        TreeDistance = 0;
        Lights = 1;
        OceanLevelHD = OceanLevelSD = QualityLevel::LOW;
        forceMemoryRelease = true;
    } else if (tier == "Details Medium") {
        GlobalLevel = 2;
        SetBlobShadowLevel(1);
        RealtimeShadows = dev.supportsShadows;
        MaterialsLevel = 1;
        TimeMultiply = 4;
        particleLevel = 1;
        Lights = 2;
        OceanLevelHD = OceanLevelSD = QualityLevel::HIGH;
    } else if (tier == "Details Full") {
        GlobalLevel = 3;
        SetBlobShadowLevel(1);
        RealtimeShadows = dev.supportsShadows;
        MaterialsLevel = 1;
        TimeMultiply = 5;
        particleLevel = 2;
        TreeDistance = 7500;
        Lights = 2;
        OceanLevelHD = OceanLevelSD = QualityLevel::HIGH;
        Master::MultiCamera = true;
    } else {
        // The defaults from the top of Init stay, with GlobalLevel 0.
        LOG_WARN("QualitySet: unknown DetailLevel '" << tier << "', nothing applied");
    }

    // Writing the new size back means a second Init no longer matches and leaves the resolution
    // alone.
    if (dev.screenWidth == 2560 && dev.screenHeight == 1440) {
        dev.screenWidth = 1920;
        dev.screenHeight = 1080;
        if (dev.setResolution) dev.setResolution(1920, 1080, true);
    }
    // The remembered level spares a repeated call when nothing has changed.
    if (dev.qualityLevel != GlobalLevel) {
        dev.qualityLevel = GlobalLevel;
        if (dev.setQualityLevel) dev.setQualityLevel(GlobalLevel);
    }
}

std::string QualityMaterials::Pick(const std::string& current) const {
    // A level other than 0 or 1 keeps the material in use.
    if (QualitySet::MaterialsLevel == 1) return materialQuality1;
    if (QualitySet::MaterialsLevel == 0) return materialQuality0;
    return current;
}
