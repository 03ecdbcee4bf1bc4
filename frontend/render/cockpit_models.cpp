#include "frontend/render/cockpit_models.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft_templates.h"
#include "aircraft/aircraft_tuning.h"
#include "cockpit/gui_engine.h"
#include "cockpit/cockpit_orientation.h"
#include "cockpit/gui_hud.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/scene.h"
#include "frontend/render/mesh_builder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

const Color kPanel{0.13f, 0.14f, 0.15f}, kShield{0.05f, 0.05f, 0.06f}, kDial{0.02f, 0.02f, 0.02f},
    kDialRim{0.55f, 0.57f, 0.60f}, kRail{0.30f, 0.32f, 0.34f}, kBow{0.22f, 0.23f, 0.25f}, kScreen{0.10f, 0.30f, 0.16f};

// A bow bent over the pilot's head: a half ellipse across x at depth z, from the rails up.
void Bow(MeshBuilder& mb, const Vector3& eye, float z, float halfWidth, float railY, float topY, float radius) {
    constexpr int kSegments = 7;
    const float kPi = 3.14159265f;
    Vector3 prev;
    for (int i = 0; i <= kSegments; ++i) {
        const float a = kPi * static_cast<float>(i) / kSegments;
        const Vector3 p = eye + Vector3(-halfWidth * std::cos(a), railY + (topY - railY) * std::sin(a), z);
        if (i > 0) mb.Cylinder(prev, p, radius, 4, kBow);
        prev = p;
    }
}

// The centre of a dial's face and its radius, for a dial of the panel below.
struct Dial {
    Vector3 face;
    float radius;
};

constexpr float kPanelZ = 0.78f;

Dial PanelDial(const Vector3& eye, float halfWidth, int columns, int row, int column) {
    const float pitch = 2 * (halfWidth - 0.08f) / columns;
    const float x = -halfWidth + 0.08f + pitch * (column + 0.5f);
    const float y = -0.31f - 0.15f * row;
    return {eye + Vector3(x, y, kPanelZ - 0.035f - 0.015f), 0.24f * pitch};
}

void Panel(MeshBuilder& mb, const Vector3& eye, float halfWidth, int columns) {
    // the panel face, slightly tilted back, under the line of sight
    const float z = kPanelZ, top = -0.22f, bottom = -0.80f;
    mb.Box(eye + Vector3(0, 0.5f * (top + bottom), z), {2 * halfWidth, top - bottom, 0.06f}, kPanel);
    // glare shield over it
    mb.Box(eye + Vector3(0, top + 0.015f, z - 0.1f), {2 * halfWidth, 0.03f, 0.22f}, kShield);
    // dials: rims and faces standing off the panel towards the pilot
    const float pitch = 2 * (halfWidth - 0.08f) / columns;
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < columns; ++c) {
            const float x = -halfWidth + 0.08f + pitch * (c + 0.5f);
            const float y = -0.31f - 0.15f * row;
            const bool screen = (row == 0 && (c == 0 || c == columns - 1));
            if (screen) {
                mb.Box(eye + Vector3(x, y, z - 0.04f), {0.7f * pitch, 0.11f, 0.02f}, kScreen);
                continue;
            }
            const Vector3 at = eye + Vector3(x, y, z - 0.035f);
            mb.Cylinder(at, at - Vector3(0, 0, 0.01f), 0.3f * pitch, 8, kDialRim);
            mb.Cylinder(at - Vector3(0, 0, 0.01f), at - Vector3(0, 0, 0.015f), 0.24f * pitch, 8, kDial);
        }
    // side consoles below the rails
    for (float sx : {-1.0f, 1.0f})
        mb.Box(eye + Vector3(sx * (halfWidth + 0.02f), -0.62f, 0.1f), {0.22f, 0.08f, 0.9f}, kPanel);
}

// A needle turning on a dial's face: a white bar from the hub up, on its own object.
template <class Needle>
void AddNeedle(GameObject& model, const std::string& name, const Dial& dial) {
    MeshBuilder mb;
    const float length = 0.85f * dial.radius;
    mb.Box(Vector3(0, 0.4f * length, 0), {0.12f * dial.radius, length, 0.002f}, Color(0.95f, 0.95f, 0.95f));
    mb.Box(Vector3(0, 0, 0), {0.25f * dial.radius, 0.25f * dial.radius, 0.003f}, Color(0.6f, 0.6f, 0.6f));
    GameObject* go = GameObject::Create(name, &model.transform());
    go->setLayer(kCockpitLayer);
    go->transform().setLocalPosition(dial.face - Vector3(0, 0, 0.003f));
    go->AddComponent<engine::MeshFilter>()->mesh = mb.Build();
    static const auto material = std::make_shared<engine::Material>("Standard");
    go->AddComponent<engine::MeshRenderer>()->material = material;
    // the pilot faces the panel: a clockwise turn on the dial is a negative one about its axis
    Needle* n = go->AddComponent<Needle>();
    n->RotationInverted = true;
    n->rotationInversion = -1.0f;
}

// An engine gauge's needle on a dial of the panel's second row.
template <class Display>
void AddEngineNeedle(GameObject& model, const std::string& name, const Dial& dial, int engineIndex) {
    MeshBuilder mb;
    const float length = 0.85f * dial.radius;
    mb.Box(Vector3(0, 0.4f * length, 0), {0.12f * dial.radius, length, 0.002f}, Color(1.0f, 0.75f, 0.2f));
    mb.Box(Vector3(0, 0, 0), {0.25f * dial.radius, 0.25f * dial.radius, 0.003f}, Color(0.6f, 0.6f, 0.6f));
    GameObject* go = GameObject::Create(name, &model.transform());
    go->setLayer(kCockpitLayer);
    go->transform().setLocalPosition(dial.face - Vector3(0, 0, 0.003f));
    go->AddComponent<engine::MeshFilter>()->mesh = mb.Build();
    static const auto material = std::make_shared<engine::Material>("Standard");
    go->AddComponent<engine::MeshRenderer>()->material = material;
    Display* d = go->AddComponent<Display>();
    d->engineIndex = engineIndex;  // the gauge's own turn is clockwise as the pilot sees it
}

// The second row's dials: each engine's pressure, then its oil where the row has room for both.
void AddEngineNeedles(GameObject& model, const std::string& id, const Vector3& eye, float halfWidth, int columns) {
    const int n = static_cast<int>(LoadAircraftTuning(id).Engines.size());
    const bool oil = 2 * n <= columns;
    const int dials = std::min(columns, oil ? 2 * n : n);
    const int first = (columns - dials) / 2;
    for (int k = 0; k < dials; ++k) {
        const Dial dial = PanelDial(eye, halfWidth, columns, 1, first + k);
        const int engine = k % n;
        if (k < n) AddEngineNeedle<GUI_Engine_PSI_Display>(model, "PressureNeedle" + std::to_string(engine + 1), dial, engine);
        else AddEngineNeedle<GUI_Engine_Oil_Display>(model, "OilNeedle" + std::to_string(engine + 1), dial, engine);
    }
}

// The attitude ball on the panel's top row: a sphere, sky over ground, kept level
// by its component, so its horizon tilts and climbs on the dial as the aircraft banks and pitches.
void AddAttitudeBall(GameObject& model, const Dial& dial) {
    MeshBuilder mb;
    const float r = 0.9f * dial.radius;
    const int rings = 8, sides = 12;
    const Color sky(0.2f, 0.45f, 0.85f), ground(0.45f, 0.3f, 0.15f);
    auto at = [&](int ring, int side) {
        const float lat = 3.14159265f * (static_cast<float>(ring) / rings - 0.5f);
        const float lon = 6.2831853f * static_cast<float>(side) / sides;
        return Vector3(r * std::cos(lat) * std::sin(lon), r * std::sin(lat), r * std::cos(lat) * std::cos(lon));
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int side = 0; side < sides; ++side) {
            const Vector3 a = at(ring, side), b = at(ring, side + 1), c = at(ring + 1, side + 1), d = at(ring + 1, side);
            mb.Quad(a, b, c, d, a + c, ring < rings / 2 ? ground : sky);
        }
    GameObject* go = GameObject::Create("AttitudeBall", &model.transform());
    go->setLayer(kCockpitLayer);
    go->transform().setLocalPosition(dial.face);
    go->AddComponent<engine::MeshFilter>()->mesh = mb.Build();
    static const auto material = std::make_shared<engine::Material>("Standard");
    go->AddComponent<engine::MeshRenderer>()->material = material;
    go->AddComponent<ArtificialHorizont>();
}

// Rain on the windscreen: drops appear on the glass between its lower edge `bottom` and upper
// edge `top` (across `halfWidth` either side) and creep up it in the airflow. They are kept in
// the cockpit's own space, so they stay on the glass at any speed. Played by CockpitOrientation
// while the weather is wet.
void AddGlassRain(GameObject& model, const Vector3& bottom, const Vector3& top, float halfWidth) {
    GameObject* go = GameObject::Create("GlassRain", &model.transform());
    go->setLayer(kCockpitLayer);
    go->SetActive(false);
    const Vector3 up = top - bottom;
    const float length = glm::length(up);
    const Vector3 along = up / length;
    // the glass's outward normal, in the plane of the line of sight and the glass's slope
    const Vector3 out = glm::normalize(glm::cross(glm::cross(along, Vector3(0, 0, 1)), along));
    go->transform().setLocalPosition(bottom + up * 0.4f);
    go->transform().setLocalRotation(engine::Quat::LookRotation(along, out));
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::Local;
    ps->shapeRadius = halfWidth;
    ps->shapeScale = {1.0f, 0.01f, 0.35f * length / halfWidth};  // a flat patch on the glass
    ps->coneAngle = 12.0f;
    ps->startSpeed = 0.03f;
    ps->startLifetime = 2.5f;
    ps->emissionRate = 60.0f;
    ps->maxParticles = 200;
    ps->startSize = 0.009f;
    ps->endSizeMultiplier = 0.7f;
    ps->startColor = {0.78f, 0.85f, 0.92f, 0.6f};
    ps->endColor = {0.78f, 0.85f, 0.92f, 0.0f};
    go->SetActive(true);
}

}  // namespace

CockpitKind CockpitKindOf(const std::string& id) {
    if (id == "C130" || id == "AC130" || id == "C2A") return CockpitKind::Transport;
    if (id == "F4E" || id == "A6" || id == "A7" || id == "F104") return CockpitKind::Framed;
    return CockpitKind::Bubble;
}

GameObject* BuildCockpitModel(const std::string& id, GameObject& cockpitRoot, const Vector3& bodySize) {
    const Vector3 eye = CockpitEye(bodySize);
    const CockpitKind kind = CockpitKindOf(id);
    MeshBuilder mb;
    if (kind == CockpitKind::Transport) {
        // a wide flight deck: the panel across, the windscreen's posts and frame ahead
        Panel(mb, eye, 0.95f, 6);
        const float z = 1.05f, sill = -0.32f, head = 0.42f;
        for (float x : {-1.05f, -0.35f, 0.35f, 1.05f}) {
            const float lean = std::fabs(x) > 1.0f ? -0.35f : -0.15f;
            mb.Cylinder(eye + Vector3(x, sill, z), eye + Vector3(x * 0.95f, head, z + lean), 0.035f, 4, kBow);
        }
        mb.Cylinder(eye + Vector3(-1.05f, sill, z), eye + Vector3(1.05f, sill, z), 0.035f, 4, kBow);
        mb.Cylinder(eye + Vector3(-1.0f, head, z - 0.2f), eye + Vector3(1.0f, head, z - 0.2f), 0.05f, 4, kBow);
        // side windows' frames and the roof edge
        for (float sx : {-1.0f, 1.0f}) {
            mb.Cylinder(eye + Vector3(sx * 1.05f, sill, z), eye + Vector3(sx * 1.1f, sill, -0.6f), 0.04f, 4, kBow);
            mb.Cylinder(eye + Vector3(sx * 1.0f, head, z - 0.2f), eye + Vector3(sx * 1.05f, head, -0.6f), 0.04f, 4, kBow);
            mb.Cylinder(eye + Vector3(sx * 1.1f, sill, 0.2f), eye + Vector3(sx * 1.05f, head, 0.2f), 0.035f, 4, kBow);
        }
        mb.Box(eye + Vector3(0, head + 0.06f, 0.1f), {2.1f, 0.04f, 1.2f}, kPanel);
    } else {
        Panel(mb, eye, 0.42f, 4);
        const float rail = -0.3f;
        for (float sx : {-1.0f, 1.0f})
            mb.Box(eye + Vector3(sx * 0.46f, rail - 0.04f, 0.05f), {0.07f, 0.1f, 1.5f}, kRail);
        // windscreen: two posts from the glare shield's corners to the front bow
        const float fz = 0.42f, ftop = 0.33f;
        for (float sx : {-1.0f, 1.0f})
            mb.Cylinder(eye + Vector3(sx * 0.43f, -0.2f, 0.78f), eye + Vector3(sx * 0.3f, ftop, fz), 0.022f, 4, kBow);
        Bow(mb, eye, fz, 0.3f, ftop - 0.1f, ftop, 0.025f);
        mb.Cylinder(eye + Vector3(-0.3f, ftop - 0.1f, fz), eye + Vector3(-0.46f, rail, fz - 0.1f), 0.022f, 4, kBow);
        mb.Cylinder(eye + Vector3(0.3f, ftop - 0.1f, fz), eye + Vector3(0.46f, rail, fz - 0.1f), 0.022f, 4, kBow);
        // the canopy's frame: on the hinged canopy when there is one
        MeshBuilder frame;
        engine::Transform* hinge = cockpitRoot.transform().Find("CanopyHinge");
        engine::Transform* canopy = hinge ? hinge->Find("Canopy") : nullptr;
        MeshBuilder& cb = canopy ? frame : mb;
        if (canopy) {
            const engine::Quaternion inv = glm::inverse(hinge->localRotation());
            cb.SetFrame(-(inv * hinge->localPosition()), inv);
        }
        if (kind == CockpitKind::Framed) {
            Bow(cb, eye, 0.05f, 0.46f, rail, 0.42f, 0.03f);  // overhead
            cb.Cylinder(eye + Vector3(0, 0.33f, fz), eye + Vector3(0, 0.42f, 0.05f), 0.02f, 4, kBow);
        } else if (canopy) {
            Bow(cb, eye, fz - 0.04f, 0.3f, ftop - 0.1f, ftop, 0.02f);  // its front edge, at the windscreen
            for (float sx : {-1.0f, 1.0f})
                cb.Cylinder(eye + Vector3(sx * 0.3f, ftop - 0.1f, fz - 0.04f), eye + Vector3(sx * 0.46f, rail, fz - 0.14f), 0.02f, 4, kBow);
        }
        if (canopy)
            for (float sx : {-1.0f, 1.0f})  // its sills
                cb.Cylinder(eye + Vector3(sx * 0.46f, rail, fz - 0.14f), eye + Vector3(sx * 0.46f, rail, -0.45f), 0.025f, 4, kBow);
        Bow(mb, eye, -0.35f, 0.46f, rail, 0.45f, 0.03f);  // behind the seat
        if (canopy && !frame.empty()) {
            canopy->gameObject().setLayer(kCockpitLayer);
            canopy->gameObject().AddComponent<engine::MeshFilter>()->mesh = frame.Build();
            static const auto frameMaterial = std::make_shared<engine::Material>("Standard");
            canopy->gameObject().AddComponent<engine::MeshRenderer>()->material = frameMaterial;
        }
    }
    GameObject* go = GameObject::Create("CockpitModel", &cockpitRoot.transform());
    go->setLayer(kCockpitLayer);
    // the canopy rides on the model, which follows the aircraft
    if (engine::Transform* hinge = cockpitRoot.transform().Find("CanopyHinge")) hinge->SetParent(&go->transform(), false);
    go->AddComponent<engine::MeshFilter>()->mesh = mb.Build();
    auto* r = go->AddComponent<engine::MeshRenderer>();
    static const auto material = std::make_shared<engine::Material>("Standard");
    r->material = material;
    // the airspeed indicator and the altimeter: the two dials of the top row
    const float halfWidth = kind == CockpitKind::Transport ? 0.95f : 0.42f;
    const int columns = kind == CockpitKind::Transport ? 6 : 4;
    AddNeedle<AnalogicSpeed>(*go, "AirspeedNeedle", PanelDial(eye, halfWidth, columns, 0, 1));
    AddNeedle<AnalogicAlt>(*go, "AltimeterNeedle", PanelDial(eye, halfWidth, columns, 0, 2));
    AddEngineNeedles(*go, id, eye, halfWidth, columns);
    AddAttitudeBall(*go, PanelDial(eye, halfWidth, columns, 0, 0));  // in front of the left screen
    if (kind == CockpitKind::Transport) AddGlassRain(*go, eye + Vector3(0, -0.3f, 1.05f), eye + Vector3(0, 0.42f, 0.9f), 0.9f);
    else AddGlassRain(*go, eye + Vector3(0, -0.2f, 0.78f), eye + Vector3(0, 0.33f, 0.42f), 0.36f);
    // turns after the aircraft a little late (its position is kept on the aircraft below)
    go->AddComponent<CockpitOrientation>();
    return go;
}

void AddCockpitFrameCamera(GameObject& cockpitCamera) {
    if (cockpitCamera.transform().Find("CockpitFrameRig")) return;
    // The rig follows the pilot's eye (its look-around turns included) a little late and lets the
    // eye sway with the acceleration; its first child is the camera.
    GameObject* rig = GameObject::Create("CockpitFrameRig", &cockpitCamera.transform());
    GameObject* go = GameObject::Create("CockpitFrameCamera", &rig->transform());
    auto* c = go->AddComponent<engine::Camera>();
    const auto* world = cockpitCamera.GetComponent<engine::Camera>();
    c->fieldOfView = world ? world->fieldOfView : 70.0f;
    c->nearClipPlane = 0.05f;
    c->farClipPlane = 5.0f;
    c->depth = (world ? world->depth : 0.0f) + 1.0f;
    c->clearFlags = engine::CameraClearFlags::Depth;
    c->cullingMask = 1u << kCockpitLayer;
    auto* sway = rig->AddComponent<CockpitOrientation>();
    sway->IsCamera = true;
    sway->Target = &cockpitCamera.transform();
}

void CockpitModelFollow::LateUpdate() {
    engine::Transform* a = aircraft.get();
    if (!a) return;
    transform().setPosition(a->position());
    if (!gameObject().GetComponent<CockpitOrientation>()) transform().setRotation(a->rotation());
}
