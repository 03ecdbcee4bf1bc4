/*
 * Builds an aircraft model from tubes, slabs and cylinders after a table of proportions, then
 * poses its moving parts each frame to follow the simulated aircraft. BuildAircraftModel picks the
 * table entry, gathers the fixed shapes in one mesh and makes a separate object for what turns,
 * slides or is switched, leaving the handles in an AircraftVisual on the root. Its LateUpdate
 * finds the canopy angle and passes the aircraft to Apply, which sets the angles. Model
 * coordinates are metres with +x right, +y up and +z towards the nose. Wheels and the refuelling
 * tip are looked up under the root, so they must exist before the build.
 */
#include "frontend/render/aircraft_models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_contacts.h"
#include "aircraft/canopy.h"
#include "core/level.h"
#include "engine/render/halo.h"
#include "engine/render/material.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "frontend/render/mesh_builder.h"
#include "terrain/lights.h"
#include "terrain/mesh_helper.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kDeg = 0.017453293f;

// A wing-like surface seen from above: the root's leading edge at (rootX, z * length) and
// `y` half-heights up, swept back by `sweep` degrees (negative: forward), `dihedral` up.
struct Planform {
    // The table fills this struct by position: span, root chord, tip chord, sweep, z, y, dihedral.
    // Reordering these floats would still compile and would distort the models.
    float span = 0;  // tip to tip, metres; 0: none
    float rootChord = 0, tipChord = 0;
    float sweep = 0;
    float z = 0;  // root leading edge, fraction of the length ahead of the centre
    float y = 0;  // fraction of the half height
    float dihedral = 0;
};

// Swept and Delta wings are part of the fixed body mesh; Delta only moves the hinge line and the
// flap split and makes the flaps act as elevons. Swing hangs each wing on its own pivot object.
enum class WingKind { Swept, Delta, Swing };

// Heights and chords are metres, angles degrees. With onTailTips the fins stand at the tail's
// height rather than on the fuselage and also reach below it.
struct FinSpec {
    int count = 1;  // 1 on the spine, 2 twin, 4 (two on the tail tips and two inboard)
    float height = 3, rootChord = 3, tipChord = 1.2f, sweep = 40, cant = 0;
    float x = 0;     // twin fins: metres from the centre line
    float z = -0.2f; // root leading edge, fraction of the length
    bool onTailTips = false;
};

// Spans, chords and radii are absolute metres, while z and y are fractions of the body size given
// at build time. A longer body therefore moves the wing along the fuselage but does not enlarge
// it.
struct ModelSpec {
    std::string id;
    Color body, wingColor;
    int sides = 8;   // fuselage cross-section: 6 for the faceted stealth shapes
    bool transport = false;
    WingKind kind = WingKind::Swept;
    Planform wing;
    // Compared with wing.sweep, the spread position, to get the angle the pivots turn through;
    // read only for swing wings.
    float sweptSweep = 0;  // swing wings: leading-edge sweep when swept back
    Planform tail;
    bool tTail = false;
    Planform canard;
    FinSpec fins;
    int nozzles = 2;
    float nozzleX = 0.6f, nozzleR = 0.45f;
    int props = 0;
    // Distances from the centre line, in metres, each mirrored to the other side: {4.9, 10.0}
    // gives four propellers. Only the fixed-wing branch of the build reads them.
    std::vector<float> propX;
    float propR = 2.0f;
    bool rearPods = false;
    bool sideNozzles = false;
};

const Color kNavyGrey{0.56f, 0.59f, 0.63f}, kLightGrey{0.68f, 0.70f, 0.72f}, kDarkGrey{0.36f, 0.38f, 0.41f};

ModelSpec Make(const std::string& id, const Color& c) {
    ModelSpec s;
    s.id = id;
    s.body = s.wingColor = c;
    return s;
}

FinSpec Fins(int count, float height, float rootChord, float tipChord, float sweep, float cant, float x, float z,
             bool onTailTips = false) {
    FinSpec f;
    f.count = count;
    f.height = height;
    f.rootChord = rootChord;
    f.tipChord = tipChord;
    f.sweep = sweep;
    f.cant = cant;
    f.x = x;
    f.z = z;
    f.onTailTips = onTailTips;
    return f;
}

// An entry states only what differs from the ModelSpec defaults. The order matters in one place:
// the first entry is the model that an unknown id receives.
std::vector<ModelSpec> Specs() {
    std::vector<ModelSpec> v;
    auto add = [&](ModelSpec s) { v.push_back(std::move(s)); };
    {
        ModelSpec s = Make("F18", kNavyGrey);
        // Read by position: 12.3 m span, chords from 4.8 m to 1.6 m, leading edge swept 26
        // degrees, root at 5 % of the length ahead of the centre, at mid height, drooping 3
        // degrees.
        s.wing = {12.3f, 4.8f, 1.6f, 26, 0.05f, 0, -3};
        s.tail = {6.6f, 2.6f, 1.1f, 40, -0.33f, 0.1f, 0};
        s.fins = Fins(2, 3.0f, 2.8f, 1.2f, 35, 20, 1.1f, -0.18f);
        add(s);
    }
    {
        ModelSpec s = Make("F14", kLightGrey);
        s.kind = WingKind::Swing;
        s.wing = {19.5f, 3.0f, 1.2f, 20, -0.02f, 0.2f, 0};
        // The wing turns from 20 to 68 degrees, a range of 48.
        s.sweptSweep = 68;
        s.tail = {9.9f, 3.2f, 1.2f, 40, -0.34f, 0, 0};
        s.fins = Fins(2, 3.0f, 3.0f, 1.2f, 45, 5, 1.5f, -0.22f);
        s.nozzleX = 1.25f;
        s.nozzleR = 0.5f;
        add(s);
    }
    {
        ModelSpec s = Make("TORNADO", Color{0.48f, 0.52f, 0.46f});
        s.kind = WingKind::Swing;
        s.wing = {13.9f, 2.6f, 1.2f, 25, -0.02f, 0.3f, 0};
        s.sweptSweep = 67;
        s.tail = {7.5f, 2.8f, 1.0f, 45, -0.34f, -0.1f, 0};
        s.fins = Fins(1, 3.5f, 4.0f, 1.5f, 50, 0, 0, -0.18f);
        s.nozzleX = 0.5f;
        add(s);
    }
    {
        ModelSpec s = Make("RAFALE", kNavyGrey);
        s.kind = WingKind::Delta;
        s.wing = {10.9f, 7.0f, 1.0f, 48, 0.12f, -0.2f, 0};
        // A canard and no tail: the tail's span stays 0, so no stabilators are made and their
        // handles remain empty, which AircraftPart::Set tolerates.
        s.canard = {3.8f, 1.4f, 0.6f, 45, 0.28f, 0.25f, 0};
        s.fins = Fins(1, 2.6f, 4.0f, 1.0f, 50, 0, 0, -0.16f);
        s.nozzleX = 0.45f;
        s.nozzleR = 0.42f;
        add(s);
    }
    {
        ModelSpec s = Make("EF", kLightGrey);
        s.kind = WingKind::Delta;
        s.wing = {11.0f, 7.2f, 1.0f, 53, 0.08f, -0.15f, 0};
        s.canard = {4.4f, 1.5f, 0.6f, 50, 0.36f, -0.1f, 0};
        s.fins = Fins(1, 2.8f, 4.2f, 1.2f, 50, 0, 0, -0.17f);
        s.nozzleX = 0.45f;
        add(s);
    }
    {
        ModelSpec s = Make("SU47", Color{0.32f, 0.36f, 0.44f});
        // Negative sweep makes the leading edge run forward towards the tip, since Wing::At
        // subtracts the sweep offset from z.
        s.wing = {16.7f, 5.5f, 1.8f, -20, 0.0f, 0, 0};
        s.canard = {7.5f, 2.0f, 0.9f, 40, 0.28f, 0.1f, 0};
        s.tail = {7.8f, 2.5f, 1.0f, 45, -0.40f, 0, 0};
        s.fins = Fins(2, 3.2f, 3.0f, 1.2f, 40, 10, 1.4f, -0.22f);
        s.nozzleX = 0.75f;
        s.nozzleR = 0.55f;
        add(s);
    }
    {
        ModelSpec s = Make("F22", kDarkGrey);
        s.sides = 6;
        s.wing = {13.6f, 6.0f, 1.4f, 42, 0.10f, 0, 0};
        s.tail = {8.8f, 3.0f, 1.2f, 42, -0.36f, 0, 0};
        s.fins = Fins(2, 2.6f, 3.0f, 1.3f, 42, 28, 1.2f, -0.2f);
        s.nozzleX = 0.6f;
        s.nozzleR = 0.5f;
        add(s);
    }
    {
        ModelSpec s = Make("F35", Color{0.40f, 0.42f, 0.45f});
        s.sides = 6;
        s.wing = {10.7f, 5.0f, 1.3f, 34, 0.06f, 0, 0};
        s.tail = {6.6f, 2.5f, 1.0f, 34, -0.37f, 0, 0};
        s.fins = Fins(2, 2.2f, 2.6f, 1.1f, 34, 25, 1.0f, -0.22f);
        s.nozzles = 1;
        s.nozzleR = 0.6f;
        add(s);
    }
    {
        ModelSpec s = Make("A10", Color{0.40f, 0.44f, 0.42f});
        s.wing = {17.5f, 3.3f, 1.9f, 3, 0.06f, -0.45f, 7};
        s.tail = {5.7f, 2.0f, 2.0f, 0, -0.40f, 0.2f, 0};
        s.fins = Fins(2, 2.5f, 2.0f, 1.5f, 10, 0, 2.85f, -0.40f, true);
        s.nozzles = 0;
        s.rearPods = true;
        add(s);
    }
    // Both ids share one shape and differ only in id and colour.
    for (const char* id : {"C130", "AC130"}) {
        const bool gunship = std::string(id) == "AC130";
        const Color c = gunship ? Color{0.33f, 0.35f, 0.36f} : Color{0.50f, 0.54f, 0.50f};
        ModelSpec s = Make(id, c);
        s.transport = true;
        s.wing = {40.4f, 4.9f, 2.7f, 2, 0.12f, 0.8f, 0};
        s.tail = {16.0f, 4.0f, 2.0f, 10, -0.42f, 0.45f, 0};
        s.fins = Fins(1, 6.5f, 5.5f, 2.5f, 30, 0, 0, -0.33f);
        s.nozzles = 0;
        s.props = 4;
        s.propX = {4.9f, 10.0f};
        s.propR = 2.05f;
        add(s);
    }
    {
        ModelSpec s = Make("C2A", kLightGrey);
        s.transport = true;
        s.wing = {24.6f, 3.2f, 1.6f, 2, 0.10f, 0.8f, 0};
        s.tail = {8.0f, 2.0f, 1.4f, 5, -0.45f, 0.45f, 0};
        // Four fins: the outer two at half the tail span, 4.0 m, and the inner two at 1.4 m.
        s.fins = Fins(4, 2.8f, 1.8f, 1.2f, 15, 0, 1.4f, -0.45f, true);
        s.nozzles = 0;
        s.props = 2;
        s.propX = {3.8f};
        s.propR = 2.0f;
        add(s);
    }
    {
        ModelSpec s = Make("HAR", Color{0.45f, 0.48f, 0.50f});
        s.wing = {9.25f, 3.6f, 1.0f, 40, 0.05f, 0.55f, -12};
        s.tail = {4.2f, 1.6f, 0.6f, 40, -0.40f, 0.2f, -15};
        s.fins = Fins(1, 2.0f, 2.2f, 0.8f, 45, 0, 0, -0.30f);
        s.nozzles = 0;
        s.sideNozzles = true;
        add(s);
    }
    {
        ModelSpec s = Make("F16", kLightGrey);
        s.wing = {9.96f, 5.0f, 1.0f, 40, 0.06f, 0, 0};
        s.tail = {5.6f, 2.3f, 0.8f, 40, -0.38f, 0, 0};
        s.fins = Fins(1, 2.8f, 3.2f, 1.1f, 45, 0, 0, -0.22f);
        s.nozzles = 1;
        s.nozzleR = 0.5f;
        add(s);
    }
    {
        ModelSpec s = Make("M29", Color{0.52f, 0.58f, 0.64f});
        s.wing = {11.4f, 5.0f, 1.2f, 42, 0.05f, 0, 0};
        s.tail = {7.8f, 2.8f, 0.9f, 50, -0.38f, 0, 0};
        s.fins = Fins(2, 2.8f, 3.0f, 1.1f, 45, 8, 1.3f, -0.2f);
        s.nozzleX = 0.6f;
        add(s);
    }
    {
        ModelSpec s = Make("F104", Color{0.74f, 0.76f, 0.78f});
        s.wing = {6.7f, 2.9f, 1.2f, 27, -0.05f, 0, -10};
        // Height and z are left at 0 because tTail makes the build derive both from the tip of the
        // fin.
        s.tail = {3.6f, 1.6f, 0.8f, 30, 0, 0, 0};
        s.tTail = true;
        s.fins = Fins(1, 2.8f, 3.0f, 1.5f, 45, 0, 0, -0.30f);
        s.nozzles = 1;
        add(s);
    }
    {
        ModelSpec s = Make("F4E", Color{0.50f, 0.52f, 0.46f});
        s.wing = {11.7f, 5.5f, 1.5f, 45, 0.04f, -0.1f, 3};
        s.tail = {5.4f, 2.5f, 0.9f, 43, -0.40f, 0.2f, -23};
        s.fins = Fins(1, 3.0f, 3.8f, 1.2f, 50, 0, 0, -0.24f);
        s.nozzleX = 0.6f;
        add(s);
    }
    {
        ModelSpec s = Make("A6", kLightGrey);
        s.wing = {16.2f, 4.0f, 1.6f, 25, 0.05f, -0.1f, 0};
        s.tail = {6.2f, 2.2f, 1.0f, 35, -0.40f, 0, 0};
        s.fins = Fins(1, 3.0f, 3.5f, 1.5f, 40, 0, 0, -0.26f);
        s.nozzleX = 0.9f;
        s.nozzleR = 0.35f;
        add(s);
    }
    {
        ModelSpec s = Make("A7", kLightGrey);
        s.wing = {11.8f, 3.9f, 1.2f, 35, 0.02f, 0.5f, -5};
        s.tail = {5.5f, 2.2f, 0.8f, 40, -0.40f, 0, -5};
        s.fins = Fins(1, 3.0f, 3.3f, 1.3f, 45, 0, 0, -0.26f);
        s.nozzles = 1;
        add(s);
    }
    return v;
}

// Built once, on first use, and never changed afterwards, so the references handed out by SpecFor
// stay valid while the program runs.
const std::vector<ModelSpec>& AllSpecs() {
    static const std::vector<ModelSpec> specs = Specs();
    return specs;
}

// Exact, case-sensitive match. An unknown id yields the first entry instead of failing; callers
// that must tell the difference ask HasAircraftModel.
const ModelSpec& SpecFor(const std::string& id) {
    for (const ModelSpec& s : AllSpecs())
        if (id == s.id) return s;
    return AllSpecs().front();
}

// One material serves every part drawn without its own, the colours being given to the mesh
// builder. Changing a property on it would change all those parts on all aircraft.
std::shared_ptr<engine::Material> SharedMaterial() {
    static auto m = std::make_shared<engine::Material>("Standard");
    return m;
}

// Shared by the flames of all aircraft, so a single flame must be varied through its renderer or
// transform, as Apply does, and not through this material.
std::shared_ptr<engine::Material> BurnerMaterial() {
    static auto m = [] {
        auto mat = std::make_shared<engine::Material>("Transparent");
        mat->setColor(Color::White());  // the flame's colours are its vertices'.
        mat->SetFloat("_Cull", 0);
        return mat;
    }();
    return m;
}

// Bakes what the builder holds at this moment; shapes added to the builder afterwards do not reach
// the object. Without a material the shared one is used.
engine::MeshRenderer* Draw(GameObject& go, const MeshBuilder& b, std::shared_ptr<engine::Material> mat = nullptr) {
    go.AddComponent<engine::MeshFilter>()->mesh = b.Build();
    auto* r = go.AddComponent<engine::MeshRenderer>();
    r->material = mat ? std::move(mat) : SharedMaterial();
    return r;
}

// Builds an object turning about the hinge a->b, its mesh drawn in model coordinates by `draw`.
// `parentOrigin` is where the (unrotated) parent sits in model coordinates.
AircraftPart MakePart(GameObject& parent, const Vector3& parentOrigin, const std::string& name, const Vector3& a,
                      const Vector3& b, const std::function<void(MeshBuilder&)>& draw) {
    Vector3 dir = engine::Vec3::Normalized(b - a);
    // Points the hinge towards +x, or towards +y when it is nearer vertical, whichever end was
    // given first. A left and a right surface thus turn the same way for the same angle, and Apply
    // needs no sign per side.
    if (std::fabs(dir.x) >= std::fabs(dir.y) ? dir.x < 0 : dir.y < 0) dir = -dir;
    // The rest rotation lays the local x axis along the hinge, so a part always turns about local
    // x however its hinge is swept or tilted.
    const Quaternion rest = engine::Quat::FromToRotation(Vector3(1, 0, 0), dir);
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(a - parentOrigin);
    go->transform().setLocalRotation(rest);
    MeshBuilder mb;
    const Quaternion inv = glm::inverse(rest);
    // Takes each model point v to inv * (v - a), undoing the object's own position and rotation.
    // At angle 0 the part therefore appears exactly where `draw` placed it, with the hinge point
    // at the local origin.
    mb.SetFrame(-(inv * a), inv);
    draw(mb);
    Draw(*go, mb);
    AircraftPart p;
    p.transform = &go->transform();
    p.rest = rest;
    p.axis = Vector3(1, 0, 0);
    return p;
}

// Length, width and height of the body in metres, with the half sizes that the fractions in the
// table refer to.
struct Dims {
    float L, W, H;
    float hw() const { return 0.5f * W; }
    float hh() const { return 0.5f * H; }
};

// A navigation light: a halo that its own light group switches on at night.
void NavLight(GameObject& parent, const Vector3& at, float side) {
    GameObject* l = GameObject::Create("NavLight", &parent.transform());
    l->transform().setLocalPosition(at);
    auto* h = l->AddComponent<engine::Halo>();
    // red to port, green to starboard, white astern
    h->color = side < 0 ? Color{1.0f, 0.12f, 0.08f, 1.0f} : side > 0 ? Color{0.15f, 1.0f, 0.3f, 1.0f} : Color{1, 1, 0.95f, 1};
    h->size = 0.45f;
    l->AddComponent<LightsGroup>();
}

// Point of a planform side `s` (+1 right) at span fraction t and chord fraction f.
struct Wing {
    Planform p;
    float side;
    float rootX, y0, zLE;
    // t runs from the root (0) to the tip (1), f from the leading edge (0) to the trailing edge
    // (1). For a wing of 12.3 m span with rootX 0.85 and 26 degrees of sweep, the tip lies at x =
    // 6.15 and its leading edge 5.3 * tan 26 = 2.6 m behind the root's.
    Vector3 At(float t, float f) const {
        const float xt = 0.5f * p.span;
        const float x = rootX + (xt - rootX) * t;
        const float c = p.rootChord + (p.tipChord - p.rootChord) * t;
        const float le = zLE - (x - rootX) * std::tan(p.sweep * kDeg);
        const float y = y0 + (x - rootX) * std::tan(p.dihedral * kDeg);
        return {side * x, y, le - f * c};
    }
    // Perpendicular to the span direction: with positive dihedral it leans inboard, so the sign
    // follows the side.
    Vector3 Normal() const { return {-side * std::sin(p.dihedral * kDeg), std::cos(p.dihedral * kDeg), 0}; }
    // Six per cent of the root chord, kept between 8 and 45 cm: a 4.8 m chord gives about 0.29 m.
    // The panels of one surface share it, so flaps and ailerons match the wing they continue.
    float Thickness() const { return std::clamp(0.06f * p.rootChord, 0.08f, 0.45f); }
    void Panel(MeshBuilder& mb, float t0, float t1, float f0, float f1, const Color& c) const {
        mb.Slab({At(t0, f0), At(t1, f0), At(t1, f1), At(t0, f1)}, Normal(), Thickness(), c);
    }
};

// Each section is z, half width, half height and the height of its centre, listed from nose to
// tail. Transports get a blunt nose and a raised tail end, the others a pointed nose.
void BuildBody(MeshBuilder& mb, const ModelSpec& s, const Dims& d) {
    const float L = d.L, hw = d.hw();
    std::vector<MeshBuilder::Section> sec;
    if (s.transport) {
        const float hh = d.hh() * 0.9f;
        sec = {{0.5f * L, 0.3f * hw, 0.3f * hh, -0.1f * hh}, {0.46f * L, 0.75f * hw, 0.8f * hh, 0},
               {0.38f * L, hw, hh, 0},  {-0.15f * L, hw, hh, 0},
               {-0.35f * L, 0.7f * hw, 0.75f * hh, 0.2f * hh}, {-0.5f * L, 0.2f * hw, 0.25f * hh, 0.6f * hh}};
        mb.Tube(sec, s.sides, s.body);
        // cockpit windows
        mb.Box({0, 0.55f * hh, 0.455f * L}, {1.2f * hw, 0.35f * hh, 0.4f}, {0.12f, 0.16f, 0.22f});
    } else {
        // Six-sided bodies are made flatter and 15 % wider. BuildCanopy repeats the 0.5 and 0.6
        // factors; they must agree or the canopy floats above the fuselage or sinks into it.
        const float hh = d.hh() * (s.sides == 6 ? 0.5f : 0.6f);
        const float wide = s.sides == 6 ? 1.15f : 1.0f;
        sec = {{0.5f * L, 0.02f, 0.02f, 0},
               {0.42f * L, 0.35f * hw, 0.45f * hh, 0},
               {0.30f * L, 0.6f * hw * wide, 0.75f * hh, 0},
               {0.15f * L, 0.85f * hw * wide, hh, 0},
               {-0.25f * L, hw * wide, hh, 0},
               {-0.45f * L, 0.8f * hw * wide, 0.85f * hh, 0},
               {-0.5f * L, 0.7f * hw * wide, 0.75f * hh, 0}};
        mb.Tube(sec, s.sides, s.body);
    }
    // engines
    const Color metal{0.22f, 0.22f, 0.24f};
    // One nozzle sits on the centre line, two at plus and minus nozzleX. The afterburner loop in
    // BuildAircraftModel repeats this placing and starts its flame at the rear end of the
    // cylinder, so both must change together.
    for (int i = 0; i < s.nozzles; ++i) {
        const float x = s.nozzles == 1 ? 0.0f : (i == 0 ? -s.nozzleX : s.nozzleX);
        mb.Cylinder({x, 0, -0.5f * L + 0.4f}, {x, 0, -0.5f * L - 0.45f}, s.nozzleR, 10, metal);
    }
    if (s.rearPods)
        for (float sx : {-1.0f, 1.0f}) {
            const Vector3 a{sx * 1.25f, d.hh() * 0.9f, -0.08f * L}, b{sx * 1.25f, d.hh() * 0.9f, -0.30f * L};
            mb.Cylinder(a, b, 0.65f, 10, s.body);
            // The dark intake disc stands 2 cm ahead of the pod's front face, because two faces in
            // the same plane would flicker.
            mb.Cylinder(a + Vector3(0, 0, 0.02f), a + Vector3(0, 0, 0.05f), 0.55f, 10, metal);
            mb.Box({sx * 0.8f, d.hh() * 0.75f, -0.19f * L}, {0.6f, 0.4f, 1.2f}, s.body);  // pylon
        }
    if (s.sideNozzles)
        for (float sx : {-1.0f, 1.0f})
            for (float z : {0.08f, -0.06f}) mb.Box({sx * (hw + 0.25f), -0.2f * d.hh(), z * L}, {0.5f, 0.7f, 0.8f}, metal);
}

// The canopy of the fighters: its own part, hinged at its rear edge, opened with the cockpit's.
AircraftPart BuildCanopy(GameObject& vis, const ModelSpec& s, const Dims& d) {
    const float L = d.L, hh = d.hh() * (s.sides == 6 ? 0.5f : 0.6f);
    // The same height and z as the last section of the canopy tube, so the rear edge stays in
    // place while the front lifts.
    const Vector3 hinge{0, 0.85f * hh, 0.12f * L};
    return MakePart(vis, Vector3(0.0f), "Canopy", hinge, hinge + Vector3(1, 0, 0), [&](MeshBuilder& mb) {
        mb.Tube({{0.36f * L, 0.05f, 0.05f, 0.75f * hh}, {0.30f * L, 0.42f, 0.45f, 0.8f * hh},
                 {0.20f * L, 0.40f, 0.40f, 0.8f * hh}, {0.12f * L, 0.1f, 0.1f, 0.85f * hh}},
                8, {0.10f, 0.14f, 0.20f});
    });
}

// Adds the fixed front 70 % of each fin to `fixed` and makes the rear 30 % a rudder of its own.
// `tailY` is used only for fins on the tail tips.
void BuildFins(MeshBuilder& fixed, GameObject& vis, AircraftVisual& av, const ModelSpec& s, const Dims& d,
               float tailY) {
    const FinSpec& f = s.fins;
    std::vector<std::pair<float, float>> places;  // x, side for cant
    if (f.count == 1) places = {{0.0f, 0.0f}};
    else if (f.count == 2) {
        // On the tail tips the tail's span decides the position and the spec's x is not read.
        const float x = f.onTailTips ? 0.5f * s.tail.span : f.x;
        places = {{-x, -1.0f}, {x, 1.0f}};
    } else {
        // Any count other than 1 or 2 comes here and gives four fins: a pair at the tips and a
        // pair at the spec's x.
        const float x = 0.5f * s.tail.span;
        places = {{-x, -1.0f}, {-f.x, -1.0f}, {f.x, 1.0f}, {x, 1.0f}};
    }
    int k = 0;
    for (auto [x, side] : places) {
        const float yb = f.onTailTips ? tailY : d.hh() * (s.transport ? 0.8f : 0.5f);
        // Canted fins lean outwards, each to its own side; a single fin has side 0 and stays
        // upright.
        const Vector3 up{side * std::sin(f.cant * kDeg), std::cos(f.cant * kDeg), 0};
        const Vector3 base{x, yb, f.z * d.L};
        const Vector3 tip = base + up * f.height + Vector3(0, 0, -f.height * std::tan(f.sweep * kDeg));
        // Point at height fraction t and chord fraction fr. Negative t is allowed and continues
        // the fin's lines below its base, the chord growing as it goes: at t = -0.35, chords of
        // 1.8 and 1.2 give 2.01 m.
        auto P = [&](float t, float fr) {
            const Vector3 le = base + (tip - base) * t;
            const float c = f.rootChord + (f.tipChord - f.rootChord) * t;
            return le - Vector3(0, 0, fr * c);
        };
        const Vector3 n{up.y, -up.x, 0};
        const float th = 0.18f;
        fixed.Slab({P(0, 0), P(1, 0), P(1, 0.7f), P(0, 0.7f)}, n, th, s.body);
        // The part below the tailplane: 35 % of the height, so 0.98 m for a fin 2.8 m high. The
        // rudder then starts at the same level.
        if (f.onTailTips) fixed.Slab({P(0, 0), P(-0.35f, 0), P(-0.35f, 0.7f), P(0, 0.7f)}, n, th, s.body);
        const float t0 = f.onTailTips ? -0.35f : 0.05f;
        av.rudders.push_back(MakePart(vis, Vector3(0.0f), "Rudder" + std::to_string(k++), P(t0, 0.7f), P(0.95f, 0.7f),
                                      [&](MeshBuilder& mb) {
                                          mb.Slab({P(t0, 0.7f), P(0.95f, 0.7f), P(0.95f, 1.0f), P(t0, 1.0f)}, n, th,
                                                  {s.body.r * 0.9f, s.body.g * 0.9f, s.body.b * 0.9f});
                                      }));
    }
}

// An all-moving surface per side (stabilators, canards), pivoting at 35 % of the root chord.
void MovingPair(GameObject& vis, const Planform& p, const Dims& d, float rootX, float yOverride, AircraftPart& left,
                AircraftPart& right, const char* name, const Color& c) {
    for (float side : {-1.0f, 1.0f}) {
        Wing w{p, side, rootX, yOverride, p.z * d.L};
        // The pivot line also crosses the tip at 35 % of its chord, so on a swept surface it
        // slants aft, and MakePart aligns the part with it.
        const Vector3 a = w.At(0, 0.35f), b = w.At(1, 0.35f);
        AircraftPart part = MakePart(vis, Vector3(0.0f), std::string(name) + (side < 0 ? "L" : "R"), a, b,
                                     [&](MeshBuilder& mb) { w.Panel(mb, 0, 1, 0, 1, c); });
        (side < 0 ? left : right) = part;
    }
}

// Each leg: the upper strut turns up into the fuselage; below it the wheel with its piston
// ("WheelMesh") slides with the suspension and the tyre ("WheelRMesh") rolls. Built fully extended.
void BuildGear(GameObject& root, GameObject& vis, AircraftVisual& av, const Dims& d) {
    const char* names[3] = {"WheelFront", "WheelLeft", "WheelRight"};
    const Color tyre{0.08f, 0.08f, 0.08f}, strut{0.75f, 0.75f, 0.76f}, hubColor{0.55f, 0.56f, 0.58f};
    for (int i = 0; i < 3; ++i) {
        engine::Transform* w = root.transform().Find(names[i]);
        Vector3 attach;
        // The template's wheel decides where the leg stands; without one the place is estimated
        // from the body size. Index 0 is the nose wheel, 1 the left, 2 the right.
        if (w) attach = w->localPosition();
        else attach = i == 0 ? Vector3(0, -0.7f * d.H, 0.3f * d.L) : Vector3(i == 1 ? -d.hw() : d.hw(), -0.65f * d.H, -0.05f * d.L);
        float radius = 0.35f, travel = 0.2f;
        if (auto* wc = w ? w->gameObject().GetComponent<engine::WheelCollider>() : nullptr) {
            radius = wc->radius;
            travel = wc->suspensionDistance;
        }
        // The leg's hinge is at least 0.4 m above the attachment and no lower than 0.3 of the
        // height below the centre. With a height of 4 and the attachment at -1.8, that is the
        // higher of -1.4 and -1.2: -1.2.
        const Vector3 top{attach.x, std::max(attach.y + 0.4f, -0.3f * d.H), attach.z};
        // The hub hangs a full suspension travel below the attachment, the extended position from
        // which the wheel can only move up.
        const Vector3 hub{attach.x, attach.y - travel, attach.z};
        // Skipping the five letters of "Wheel" leaves "GearFront", "GearLeft" and "GearRight"; a
        // new name in the list must keep that prefix.
        AircraftPart leg = MakePart(vis, Vector3(0.0f), std::string("Gear") + (names[i] + 5), top,
                                    top + Vector3(1, 0, 0), [&](MeshBuilder& mb) {
                                        mb.Cylinder(top, attach, 0.09f, 6, strut);
                                    });
        GameObject* wheelMesh = GameObject::Create("WheelMesh", leg.transform.get());
        wheelMesh->transform().setLocalPosition(hub - top);
        MeshBuilder piston;
        // Longer than the travel by 15 cm, so it still overlaps the upper strut when the
        // suspension is fully extended.
        piston.Cylinder(Vector3(0.0f), Vector3(0, travel + 0.15f, 0), 0.06f, 6, strut);
        Draw(*wheelMesh, piston);
        GameObject* rolling = GameObject::Create("WheelRMesh", &wheelMesh->transform());
        MeshBuilder tb;
        const float half = i == 0 ? 0.12f : 0.16f;
        tb.Cylinder(Vector3(-half, 0, 0), Vector3(half, 0, 0), radius, 10, tyre);
        // hub spokes, so that the roll shows
        for (float sx : {-1.0f, 1.0f}) {
            tb.Box({sx * (half + 0.01f), 0, 0}, {0.02f, 1.2f * radius, 0.08f}, hubColor);
            tb.Box({sx * (half + 0.01f), 0, 0}, {0.02f, 0.08f, 1.2f * radius}, hubColor);
        }
        Draw(*rolling, tb);
        // Hands the wheel its two objects: the outer one to slide, the inner one to roll. They are
        // children of the leg and so fold and hide with it.
        if (auto* wheel = w ? w->gameObject().GetComponent<Wheel>() : nullptr)
            wheel->BindMeshes(&wheelMesh->transform(), &rolling->transform());
        // Pushed in the order front, left, right; Apply relies on index 0 being the nose leg.
        av.gearLegs.push_back(leg);
        av.gearObjects.push_back(&leg.transform->gameObject());
        // The left leg is left out, so it alone stays visible when a ground crash hides these
        // parts.
        if (i != 1) av.groundCrashParts.push_back(&leg.transform->gameObject());
    }
}

}  // namespace

// The angle is absolute, measured from the rest pose, so repeated calls do not add up. A part that
// the model lacks has no transform and is skipped, which lets Apply set every surface without
// asking which exist.
void AircraftPart::Set(float degrees) const {
    if (engine::Transform* t = transform.get()) t->setLocalRotation(rest * engine::Quat::AngleAxis(degrees, axis));
}

// In table order, copied once on the first call.
const std::vector<std::string>& AircraftModelIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const ModelSpec& s : AllSpecs()) v.push_back(s.id);
        return v;
    }();
    return ids;
}

bool HasAircraftModel(const std::string& id) {
    for (const ModelSpec& s : AllSpecs())
        if (id == s.id) return true;
    return false;
}

// Wing span in metres, spread position for swing wings. An unknown id gives the first entry's
// span, 12.3.
float AircraftModelSpan(const std::string& id) { return SpecFor(id).wing.span; }

// Returns the "Visual" object, a child of `root` that also carries the body mesh. Each call adds
// another visual and another AircraftVisual, so call it once per root.
GameObject* BuildAircraftModel(const std::string& id, GameObject& root, const Vector3& bodySize) {
    const ModelSpec& s = SpecFor(id);
    // The minimum sizes keep the model from collapsing when the given body is tiny or zero.
    const Dims d{std::max(bodySize.z, 4.0f), std::max(bodySize.x, 1.0f), std::max(bodySize.y, 1.0f)};
    GameObject* vis = GameObject::Create("Visual", &root.transform());
    auto* av = root.AddComponent<AircraftVisual>();
    // The id of the entry really used, which differs from the requested one after a fallback.
    av->modelId = s.id;
    av->elevons = s.kind == WingKind::Delta;

    MeshBuilder body;
    BuildBody(body, s, d);
    if (!s.transport) av->canopy = BuildCanopy(*vis, s, d);

    // wings
    const float rootX = 0.85f * d.hw();
    const float wingY = s.wing.y * d.hh();
    const Color surf{s.wingColor.r * 0.92f, s.wingColor.g * 0.92f, s.wingColor.b * 0.92f};
    // Fraction of the chord where flaps and ailerons begin. `split` below is the fraction of the
    // span where the flap ends and the aileron starts.
    const float hinge = s.kind == WingKind::Delta ? 0.80f : 0.72f;
    const float split = s.kind == WingKind::Delta ? 0.5f : 0.55f;
    if (s.kind == WingKind::Swing) {
        const float pivotX = d.hw() + 0.6f;
        const float pivotZ = s.wing.z * d.L;
        // The glove reaches 0.4 m beyond the pivot and is fixed to the body, so it covers the wing
        // root while the wing turns beneath it.
        const float cr = s.wing.rootChord;
        // the fixed glove
        body.Slab({{d.hw() * 0.9f, wingY, pivotZ + 0.3f * cr + 3.5f}, {pivotX + 0.4f, wingY, pivotZ + 0.3f * cr},
                   {pivotX + 0.4f, wingY, pivotZ - 0.9f * cr}, {d.hw() * 0.9f, wingY, pivotZ - 0.9f * cr - 1.0f}},
                  {0, 1, 0}, 0.3f, s.wingColor);
        body.Slab({{-d.hw() * 0.9f, wingY, pivotZ + 0.3f * cr + 3.5f}, {-pivotX - 0.4f, wingY, pivotZ + 0.3f * cr},
                   {-pivotX - 0.4f, wingY, pivotZ - 0.9f * cr}, {-d.hw() * 0.9f, wingY, pivotZ - 0.9f * cr - 1.0f}},
                  {0, 1, 0}, 0.3f, s.wingColor);
        av->wingSweepRange = s.sweptSweep - s.wing.sweep;
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 pivot{side * pivotX, wingY, pivotZ};
            GameObject* wgo = GameObject::Create(side < 0 ? "WingL" : "WingR", &vis->transform());
            wgo->transform().setLocalPosition(pivot);
            // The wing starts at the pivot instead of the fuselage, with 30 % of the root chord
            // ahead of it.
            Wing w{s.wing, side, pivotX, wingY, pivotZ + 0.3f * cr};
            MeshBuilder mb;
            // Shifts the mesh so that the pivot is the object's origin; the sweep would otherwise
            // swing the wing round the aircraft's centre.
            mb.SetFrame(-pivot, Quaternion(1, 0, 0, 0));
            w.Panel(mb, 0, 1, 0, hinge, s.wingColor);
            Draw(*wgo, mb);
            AircraftPart part;
            part.transform = &wgo->transform();
            part.axis = Vector3(0, 1, 0);
            (side < 0 ? av->wingL : av->wingR) = part;
            // Flap, aileron and light are children of the wing object and so follow the sweep;
            // their positions are therefore taken relative to the pivot.
            AircraftPart flap = MakePart(*wgo, pivot, "Flap", w.At(0, hinge), w.At(split, hinge),
                                         [&](MeshBuilder& m) { w.Panel(m, 0, split, hinge, 1, surf); });
            AircraftPart ail = MakePart(*wgo, pivot, "Aileron", w.At(split, hinge), w.At(0.97f, hinge),
                                        [&](MeshBuilder& m) { w.Panel(m, split, 0.97f, hinge, 1, surf); });
            (side < 0 ? av->flapL : av->flapR) = flap;
            (side < 0 ? av->aileronL : av->aileronR) = ail;
            NavLight(*wgo, w.At(1.0f, 0.3f) - pivot + Vector3(side * 0.2f, 0, 0), side);
        }
    } else {
        for (float side : {-1.0f, 1.0f}) {
            Wing w{s.wing, side, rootX, wingY, s.wing.z * d.L};
            w.Panel(body, 0, 1, 0, hinge, s.wingColor);
            // Closes the corner behind the hinge line at the tip, because the aileron stops at 97
            // % of the span.
            w.Panel(body, 0.97f, 1, hinge, 1, s.wingColor);
            AircraftPart flap = MakePart(*vis, Vector3(0.0f), side < 0 ? "FlapL" : "FlapR", w.At(0, hinge),
                                         w.At(split, hinge), [&](MeshBuilder& m) { w.Panel(m, 0, split, hinge, 1, surf); });
            AircraftPart ail = MakePart(*vis, Vector3(0.0f), side < 0 ? "AileronL" : "AileronR", w.At(split, hinge),
                                        w.At(0.97f, hinge), [&](MeshBuilder& m) { w.Panel(m, split, 0.97f, hinge, 1, surf); });
            (side < 0 ? av->flapL : av->flapR) = flap;
            (side < 0 ? av->aileronL : av->aileronR) = ail;
            NavLight(*vis, w.At(1.0f, 0.3f) + Vector3(side * 0.2f, 0, 0), side);
            // engines and propellers on the wing
            for (float px : s.propX) {
                // Turns metres from the centre line into a span fraction, so the engine follows
                // the wing's sweep and taper. With rootX 1.7 and a 24.6 m span, 3.8 m gives 2.1 /
                // 10.6 = 0.2 and a local chord of 2.88 m. Half the span must exceed rootX.
                const float t = (px - rootX) / (0.5f * s.wing.span - rootX);
                const Vector3 le = w.At(t, 0);
                const float c = s.wing.rootChord + (s.wing.tipChord - s.wing.rootChord) * t;
                const Vector3 front = le + Vector3(0, -0.35f, 1.6f), back = le + Vector3(0, -0.35f, -0.8f * c);
                body.Cylinder(front, back, 0.65f, 8, s.body);
                GameObject* prop = GameObject::Create("Propeller", &vis->transform());
                prop->transform().setLocalPosition(front + Vector3(0, 0, 0.15f));
                MeshBuilder pm;
                pm.Cylinder({0, 0, -0.1f}, {0, 0, 0.5f}, 0.3f, 8, {0.2f, 0.2f, 0.2f});
                for (int b = 0; b < 4; ++b) {
                    // Four blades a quarter turn apart, drawn round the object's own origin, so
                    // spinning it about z turns them on the hub.
                    pm.SetFrame(Vector3(0.0f), engine::Quat::AngleAxis(90.0f * b + 10.0f, Vector3(0, 0, 1)));
                    pm.Box({0, 0.5f * s.propR, 0}, {0.28f, s.propR, 0.06f}, {0.15f, 0.15f, 0.16f});
                }
                Draw(*prop, pm);
                AircraftPart pp;
                pp.transform = &prop->transform();
                pp.axis = Vector3(0, 0, 1);
                av->propellers.push_back(pp);
            }
        }
    }

    // tail
    float tailY = s.tail.y * d.hh();
    if (s.tail.span > 0) {
        Planform tail = s.tail;
        float tailRoot = 0.6f * d.hw();
        if (s.tTail) {
            const FinSpec& f = s.fins;
            // Puts the tailplane at the top of the fin, with its leading edge where the fin's
            // ends. Both halves start at x = 0 and meet there. The z is divided by the length
            // because MovingPair multiplies it back.
            tailY = d.hh() * 0.5f + f.height;
            tail.z = (f.z * d.L - f.height * std::tan(f.sweep * kDeg)) / d.L;
            tailRoot = 0.0f;
        }
        MovingPair(*vis, tail, d, tailRoot, tailY, av->stabL, av->stabR, "Stabilator", surf);
    }
    if (s.canard.span > 0)
        MovingPair(*vis, s.canard, d, 0.6f * d.hw(), s.canard.y * d.hh(), av->canardL, av->canardR, "Canard", surf);
    // Must follow the tail, whose final height it takes, and precede the drawing of `body`, to
    // which it adds the fixed fins.
    BuildFins(body, *vis, *av, s, d, tailY);

    // hook
    const Vector3 hookPivot{0, -0.35f * d.H, -0.40f * d.L};
    // Drawn trailing level behind its pivot, so angle 0 is the stowed hook.
    av->hook = MakePart(*vis, Vector3(0.0f), "Hook", hookPivot, hookPivot + Vector3(1, 0, 0), [&](MeshBuilder& mb) {
        mb.Box(hookPivot + Vector3(0, 0, -1.3f), {0.12f, 0.12f, 2.6f}, {0.15f, 0.15f, 0.15f});
        mb.Box(hookPivot + Vector3(0, -0.1f, -2.6f), {0.3f, 0.25f, 0.2f}, {0.9f, 0.8f, 0.2f});
    });

    BuildGear(root, *vis, *av, d);
    // the refuelling probe along the right of the nose to its tip (the template's "Refuel")
    if (engine::Transform* tip = root.transform().Find("Refuel")) {
        const Vector3 end = tip->localPosition();
        GameObject* probe = GameObject::Create("Probe", &vis->transform());
        MeshBuilder pm;
        const Vector3 base{0.6f * d.hw(), 0.3f * d.hh(), end.z - 0.25f * d.L};
        pm.Cylinder(base, end, 0.09f, 6, {0.30f, 0.31f, 0.33f});
        pm.Cylinder(end - Vector3(0, 0, 0.15f), end + Vector3(0, 0, 0.1f), 0.15f, 8, {0.15f, 0.15f, 0.16f});
        Draw(*probe, pm);
        // Starts hidden; Apply shows it while refuelling is enabled.
        probe->SetActive(false);
        av->probe = probe;
    }
    NavLight(*vis, {0, 0, -0.5f * d.L - 0.3f}, 0.0f);

    // afterburners
    for (int i = 0; i < s.nozzles; ++i) {
        const float x = s.nozzles == 1 ? 0.0f : (i == 0 ? -s.nozzleX : s.nozzleX);
        GameObject* b = GameObject::Create("Burner", &vis->transform());
        // The flame's origin is the nozzle's rear end, so scaling and turning in Apply leave it
        // attached there.
        b->transform().setLocalPosition({x, 0, -0.5f * d.L - 0.45f});
        // a flame tapering aft from the nozzle round a shorter, hotter core
        const float r0 = s.nozzleR * 0.8f;
        MeshBuilder mb;
        mb.Tube({{0, r0, r0}, {-0.9f, 0.8f * r0, 0.8f * r0}, {-2.2f, 0.45f * r0, 0.45f * r0}, {-3.2f, 0, 0}}, 10,
                Color(1.0f, 0.36f, 0.06f, 0.7f));
        mb.Tube({{-0.02f, 0.6f * r0, 0.6f * r0}, {-0.7f, 0.45f * r0, 0.45f * r0}, {-1.4f, 0, 0}}, 10,
                Color(1.0f, 0.88f, 0.5f, 0.9f));
        auto* r = Draw(*b, mb, BurnerMaterial());
        r->setEnabled(false);
        av->burners.push_back(r);
    }

    // Last on purpose: the wings, glove, engine pods and fins have been added to `body` along the
    // way, and the mesh is built from what it holds now.
    Draw(*vis, body);
    return vis;
}

// Runs the whole pose once a frame. Without an AircraftComponent or its aircraft the parts keep
// their last pose.
void AircraftVisual::LateUpdate() {
    // the player's aircraft shows its cockpit's canopy
    Level* level = Level::ActiveLevel.get();
    // Null unless this object is the level's active aircraft, so the canopies of other aircraft
    // stay shut.
    engine::GameObject* cockpit = level && level->ActiveAircraft.gameObject() == &gameObject() ? level->Cockpit.get() : nullptr;
    // The test compares cockpits, not the found component, so a cockpit without a CockpitMove is
    // not searched again every frame.
    if (cockpit != canopyOf_.get()) {  // looked up once per cockpit: searches are costly
        canopyOf_ = cockpit;
        canopyMove_ = cockpit ? cockpit->GetComponentInChildren<CockpitMove>(true) : nullptr;
    }
    const CockpitMove* move = canopyMove_.get();
    canopyAngle = move ? move->angle() : 0.0f;
    if (auto* c = gameObject().GetComponent<AircraftComponent>())
        if (const ::Aircraft* a = c->aircraft()) Apply(*a, engine::Time::deltaTime());
}

namespace {
// Moves v towards the target by at most maxStep and lands on it exactly, so it neither overshoots
// nor oscillates; a step of 0 leaves v as it is.
float Towards(float v, float target, float maxStep) {
    if (std::fabs(target - v) <= maxStep) return target;
    return v + (target > v ? maxStep : -maxStep);
}
}  // namespace

// Reads the simulation and never writes to it. Some values are copied directly, others eased with
// dt, so flaps, hook and sweep move gradually even when the simulated state jumps.
void AircraftVisual::Apply(const ::Aircraft& a, float dt) {
    // gear: out over the five seconds of travel, hidden once fully up
    float g = 1.0f;
    switch (a.LandingGearState) {
        case UP: g = 0.0f; break;
        case DOWN: g = 1.0f; break;
        // timeGearLeft is the time remaining, so extension uses its complement. With 2 s left, a
        // gear going down is 0.6 out and one going up 0.4 out.
        case TODOWN: g = std::clamp(1.0f - a.timeGearLeft / 5.0f, 0.0f, 1.0f); break;
        case TOUP: g = std::clamp(a.timeGearLeft / 5.0f, 0.0f, 1.0f); break;
    }
    gear = g;
    // Fully up is 95 degrees: the nose leg folds forward and the main legs aft. At 0.6 out the
    // nose leg stands at -38 degrees.
    for (std::size_t i = 0; i < gearLegs.size(); ++i) gearLegs[i].Set((i == 0 ? -95.0f : 95.0f) * (1.0f - gear));
    for (const auto& go : gearObjects)
        if (GameObject* o = go.get(); o && o->activeSelf() != (gear > 0.001f)) o->SetActive(gear > 0.001f);

    // Acts only when the flag changes, so the meshes are not hidden or shown again every frame.
    if (a.groundCollisionMeshesHidden != groundCrashHidden) {
        groundCrashHidden = a.groundCollisionMeshesHidden;
        for (const auto& part : groundCrashParts)
            if (GameObject* o = part.get()) {
                if (groundCrashHidden) MeshHelper::HideMesh(o);
                else MeshHelper::ShowMesh(o);
            }
    }

    // At most 25 degrees a second. Hook and sweep run from 0 to 1 instead: the hook takes about
    // 0.7 s, the wings 2.5 s.
    flaps = Towards(flaps, a.flapsAngle, 25.0f * dt);
    hookDown = Towards(hookDown, a.HookEnabled() ? 1.0f : 0.0f, 1.5f * dt);
    const bool swept = a.WingsState == DOWN || a.WingsState == TODOWN;
    sweep = Towards(sweep, swept ? 1.0f : 0.0f, 0.4f * dt);

    // On these hinges a positive turn raises the trailing edge, hence the minus signs here and for
    // the flaps.
    const float ailL = -a.aileronLeftAngle, ailR = -a.aileronRightAngle;
    aileronL.Set(ailL);
    aileronR.Set(ailR);
    // The stick drives the tail by up to 20 degrees per unit of AsseV only while AileronRudder is
    // off; when it is on, the stabilators follow the ailerons instead.
    const float pitch = a.AileronRudder ? 0.0f : 20.0f * a.AsseV;
    // Elevons add roll and pitch to the flap setting: aileron 10, AsseV 0.5 and flaps 0 give 6 +
    // 10 = 16 degrees.
    flapL.Set(-flaps + (elevons ? 0.6f * ailL + pitch : 0.0f));
    flapR.Set(-flaps + (elevons ? 0.6f * ailR + pitch : 0.0f));
    stabL.Set(a.AileronRudder ? 0.7f * ailL : pitch);
    stabR.Set(a.AileronRudder ? 0.7f * ailR : pitch);
    // Canards lie ahead of the centre, so they turn opposite to the tail to pitch the same way, at
    // half the angle. With AileronRudder the mean of both ailerons is used, which is 0 when they
    // are equal and opposite.
    canardL.Set(-0.5f * (a.AileronRudder ? 0.5f * (ailL + ailR) : pitch));
    canardR.Set(-0.5f * (a.AileronRudder ? 0.5f * (ailL + ailR) : pitch));
    // Without a rudder object in the simulation, half the left aileron's angle stands in for the
    // rudder.
    const float rud = a.goRudder.present ? a.goRudder.localEuler.y : 0.5f * a.aileronLeftAngle;
    for (const AircraftPart& r : rudders) r.Set(rud);
    hook.Set(-a.AngleHook * hookDown);
    canopy.Set(-canopyAngle);
    // Opposite signs take both tips aft. Half sweep over a range of 48 turns each wing 24 degrees;
    // fixed wings have no wing part and ignore this.
    wingL.Set(-sweep * wingSweepRange);
    wingR.Set(sweep * wingSweepRange);

    // From 300 degrees a second at zero power to 1800 at full power. Wrapping at 360 keeps the
    // float small, so its precision does not fade over a long flight.
    propAngle = std::fmod(propAngle + dt * (300.0f + 1500.0f * a.Potenza), 360.0f);
    for (const AircraftPart& p : propellers) p.Set(propAngle);
    const bool burning = a.Potenza > 0.9f && !a.Vertical && a.Stato != ESPLOSO && a.Stato != COLLISIONETERRA;
    // the flames flicker as the aircraft scales and turns its afterburner parts
    const float lx = a.BurnsLenght > 0 ? a.goBurnDx.localScale.x / a.BurnsLenght : 1.0f;
    const float lz = a.BurnsLenght > 0 ? a.goBurnDx.localScale.z / a.BurnsLenght : 1.0f;
    for (const auto& r : burners)
        if (engine::MeshRenderer* m = r.get()) {
            m->setEnabled(burning);
            if (!burning) continue;
            // The simulated burner runs along its y axis, this flame along z. Its x and z scales
            // thus become the flame's x and y, and its turn about y becomes one about z; the
            // length is not scaled. Both flames copy goBurnDx.
            m->transform().setLocalScale({lx, lz, 1.0f});
            m->transform().setLocalEulerAngles({0, 0, a.goBurnDx.localEuler.y});
        }
    if (GameObject* p = probe.get(); p && p->activeSelf() != a.RefuelEnabled()) p->SetActive(a.RefuelEnabled());
}
