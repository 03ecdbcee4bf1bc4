// The instruments that guide the pilot to a target: the optical landing aid, the altitude-ceiling
// lamp, the runway arrow with its alignment marker, the radar scope and its blip, the recording
// time bar and the on-screen mark of the current target.
#pragma once

#include <string>

#include "cockpit/gui_update_every.h"
#include "engine/ui/ui_types.h"

namespace engine {
class Camera;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace engine

// Glide-path lights: -1 off, 0 high, 1 on the glide path, 2 low; redrawn only on a change.
class GUIIflols : public GUI_UpdateEvery {
public:
    GUIIflols() { updateEvery = 0.4f; }
    std::string SpriteIFLOLS[4] = {"IFLOLS_0", "IFLOLS_1", "IFLOLS_2", "IFLOLS_3"};
    int iflolsState = -1;
    engine::UISprite* sprite = nullptr;
    void Awake() override;
    void StartUpdates() override;
    void UpdateEvery() override;
};

// Altitude-ceiling lamp: 0 no ceiling, 1 below it, 3 above it.
class GUIIls : public GUI_UpdateEvery {
public:
    GUIIls() { updateEvery = 0.4f; }
    std::string SpriteILS[4] = {"RADAR_0", "RADAR_1", "RADAR_2", "RADAR_3"};
    int ilsState = 0;
    engine::UISprite* sprite = nullptr;
    void Awake() override;
    void StartUpdates() override;
    void UpdateEvery() override;
};

// Runway-heading arrow with the lateral alignment marker (up to 40 units either side).
class GUI_Compass_Target_Heading : public engine::Component {
public:
    engine::UIWidget* HAlign = nullptr;
    engine::UIWidget* sprite = nullptr;
    void Awake() override;
    void FixedUpdate() override;
};

// Radar scope (its symbols placed in scope units): turns towards the target; shows the runway and its alignment with an ILS, else
// the target's blip at its distance.
class GUIRadarHeading : public engine::Component {
public:
    engine::Transform* Target = nullptr;
    engine::Transform* Runway = nullptr;
    engine::Transform* HAlign = nullptr;
    // The alignment marker's reach either side, scope units (20 degrees at 0.1 a degree).
    static constexpr float kMarkerReach = 2.0f;
    float Factor = 50000.0f;      // metres per scope unit
    float Limit = kMarkerReach;   // scope units: the blip shows inside this radius
    void FixedUpdate() override;
};

// Recording time bar: grows while a reconnaissance step records; hidden at any other step.
class GUITimeRec : public engine::Component {
public:
    engine::UIWidget* bar = nullptr;
    float fullWidth = 150.0f;  // UI units when the 10 s of recording are done
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
};

// The on-screen mark of the current navigation target: the waypoint symbol with the distance,
// the box about a near air target, or the symbol at the screen edge towards an off-screen target.
class GUITargetMark : public engine::Component {
public:
    engine::UILabel* TargetDistance = nullptr;
    engine::UIWidget* Waypoint = nullptr;
    engine::UIWidget* Target = nullptr;
    // The camera the target is projected with; null: the scene's main camera.
    engine::Camera* MainCamera = nullptr;
    engine::Rect screenEdgeRect{0, 0, 1, 1};

    // The point where the line from the screen centre towards a viewport point leaves the screen
    // (mirrored through the centre for a point behind the camera, z <= 0).
    static engine::Vector2 ScreenEdgePoint(const engine::Vector3& viewport);
    // A viewport point (0..1) as a position under the panel centred on the screen.
    engine::Vector3 ViewportPosToWidgetPos(float x, float y) const;
    void FixedUpdate() override;

private:
    void Hide();
};
