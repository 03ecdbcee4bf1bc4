/*
 * Switches, colours and moves lights on several kinds of timing. Groups change when told about the
 * night or their own switch, copies follow their reference light on each update, and halos and
 * blinkers run on repeating calls or waiting routines. The two halo classes that depend on the
 * view compare the object's forward direction with the main camera's, not their positions.
 */
#include "terrain/lights.h"

#include <vector>

#include "engine/render/halo.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "terrain/dw_weather_set.h"
#include "terrain/scenery_host.h"

namespace {

bool WeatherNight() {
    DW_WeatherSet* ws = DW_WeatherSet::instance.get();
    return ws && ws->isNight;
}

void SetTree(engine::Transform& t, bool active) {
    for (engine::Transform* child : t.children()) {
        // Every descendant gets the same state, so a child switched off on its own comes back on
        // with the group; the group's own object stays active.
        child->gameObject().SetActive(active);
        SetTree(*child, active);
    }
}

// Dot product of the main camera's forward direction and the object's; 0 without a camera.
float Facing(const engine::Component& c) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return 0.0f;
    return engine::Vec3::Dot(cam->transform().forward(), c.transform().forward());
}

}  // namespace

void LightsGroup::Start() {
    if (DW_WeatherSet* ws = DW_WeatherSet::instance.get()) ws->lightsGroups.push_back(this);
    SetNight(WeatherNight());
}

void LightsGroup::OnDestroy() {
    // The list holds plain pointers, so a destroyed group must take itself out.
    if (DW_WeatherSet* ws = DW_WeatherSet::instance.get()) std::erase(ws->lightsGroups, this);
}

void LightsGroup::SetNight(bool night) {
    // An inverted group looks at the night alone; quality and `ison` count only for the others.
    const bool on =
        inverted ? !night : (SceneryHost::Get().LightQuality() >= LightQualityLevel && night && ison);
    lit_ = on;
    if (auto* halo = gameObject().GetComponent<engine::Halo>()) halo->setEnabled(on);
    if (auto* light = gameObject().GetComponent<engine::Light>()) light->setEnabled(on);
    SetTree(transform(), on);
}

void LightsGroup::isOn(bool on) {
    ison = on;
    SetNight(WeatherNight());
}

void AereoLight::Awake() { thisLight = gameObject().GetComponent<engine::Light>(); }

void AereoLight::UpdateEvery() {
    UpdateEveryBase::UpdateEvery();
    if (!thisLight || !referenceLight) return;
    thisLight->color = referenceLight->color;
    thisLight->intensity = referenceLight->intensity;
}

void light2::Start() { light = gameObject().GetComponent<engine::Light>(); }

void light2::Update() {
    if (!light || !mainlight) return;
    light->transform().setEulerAngles(mainlight->transform().eulerAngles());
    light->intensity = mainlight->intensity;
    light->color = mainlight->color;
}

void DirectionalHalo::OnEnable() {
    CancelInvoke("Tick");
    InvokeRepeating("Tick", [this] { Tick(); }, 0.0f, updateEvery);
}
void DirectionalHalo::OnDisable() { CancelInvoke("Tick"); }

void DirectionalHalo::Tick() {
    const float d = Facing(*this);
    // From -0.25 to 0.25 both groups are off, and so they are without a camera, where the product
    // is 0.
    if (forwardGroup) forwardGroup->SetActive(d > 0.25f);
    if (backwardGroup) backwardGroup->SetActive(d < -0.25f);
}

void FlashingHalo::OnEnable() {
    CancelInvoke("Tick");
    InvokeRepeating("Tick", [this] { Tick(); }, 0.0f, updateEvery);
}
void FlashingHalo::OnDisable() { CancelInvoke("Tick"); }

engine::Vector3 FlashingHalo::StepPosition(int k) const {
    if (numberOfStep < 2) return from;  // one place (or none): no line to step along
    // Dividing by one less than the count puts the last step on `to`: with 5 steps, k = 2 is
    // halfway.
    return from + (to - from) * (static_cast<float>(k) / static_cast<float>(numberOfStep - 1));
}

void FlashingHalo::Tick() {
    // The hop comes before the view test, so the rhythm runs on while the light is hidden. With 4
    // steps the places go 0, 1, 2, 3, 0.
    position = numberOfStep > 0 && position + 1 < numberOfStep ? position + 1 : 0;
    if (!RenderTarget) return;
    if (Facing(*this) >= -0.2f) {
        RenderTarget->SetActive(false);
        return;
    }
    RenderTarget->SetActive(true);
    RenderTarget->transform().setLocalPosition(StepPosition(position));
}

void LightSequence::OnEnable() {
    if (First) SetOn();
}

void LightSequence::SetOn() {
    StartCoroutine([](LightSequence* self) -> engine::Routine {
        co_await engine::WaitForSeconds{self->LightDelay};
        auto* halo = self->gameObject().GetComponent<engine::Halo>();
        if (halo) halo->setEnabled(true);
        co_await engine::WaitForSeconds{self->LightTime};
        if (halo) halo->setEnabled(false);
        // The hand-over happens even without a halo. Lights linked in a ring go round without end:
        // 10 of them at the default times take about 1.5 s a round.
        if (self->NextLight) self->NextLight->SetOn();
    }(this));
}

void TimeLights::Start() {
    if (!SceneryHost::Get().LevelRunning()) return;
    if (transform().childCount() == 0) return;
    LightsGroup = &transform().GetChild(0)->gameObject();
    StartCoroutine([](TimeLights* self) -> engine::Routine {
        for (;;) {
            self->LightsOn = true;
            if (self->LightsGroup) self->LightsGroup->SetActive(true);
            // Switching off runs in its own routine so that `OnTime` does not lengthen the cycle.
            // Keep it shorter than `CicleTime`, or the light goes off inside a later cycle.
            self->StartCoroutine([](TimeLights* s) -> engine::Routine {
                co_await engine::WaitForSeconds{s->OnTime};
                s->LightsOn = false;
                if (s->LightsGroup) s->LightsGroup->SetActive(false);
            }(self));
            co_await engine::WaitForSeconds{self->CicleTime};
        }
    }(this));
}
