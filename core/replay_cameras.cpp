/*
 * Shows a replay either from a follow rig that can be panned around the aircraft or from one of
 * several cinematic cameras, all borrowing the level's one main camera. AddFlightReplayCameras
 * creates the cinematic ones with the level, and ChooseReplayCamera collects them when playback is
 * prepared. SetReplayCamera makes each switch: it disables the collected cameras, then hangs the
 * main camera on the camera group or enables the chosen one. Field of view, near clip and parent
 * are shared state on that main camera, so whoever takes it over has to set them again. Motion is
 * timed by LevelClock, so it stops while the replay is paused.
 */
#include "core/replay_cameras.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "aircraft/aircraft_shadow.h"
#include "cockpit/input_manager.h"
#include "core/camera_smooth.h"
#include "core/flight_aircraft_services.h"
#include "core/manager.h"
#include "core/quality_set.h"
#include "core/rotators.h"
#include "core/target_tag.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/ui/widget.h"
#include "world/dw_ils.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr unsigned kGroundMask = 0xA000u;  // layers 13 and 15: the ground and the sea
constexpr float kFollowFieldOfView = 60.0f;
constexpr float kFollowNearClip = 0.5f;
constexpr float kFixedNearClip = 0.7f;
// Farther than this from where the flight ended, a camera is left out unless it always counts.
constexpr float kEndReach = 6000.0f;
// Nearer than this, a camera sees the aircraft whatever stands between.
constexpr float kClearSight = 100.0f;

// Seconds since the level was loaded, on the game clock (it stands still while frozen).
float LevelClock() { return engine::Time::time() - FlightAircraftServices::LevelLoadTime; }

// A result that is not null also means that the level and its ActiveAircraft exist, which
// RecordReplayFrame and Reset use when they read its speed.
engine::GameObject* ActiveAircraftObject() {
    Level* level = Level::ActiveLevel.get();
    return level && level->ActiveAircraft ? level->ActiveAircraft.gameObject() : nullptr;
}

engine::Camera* CameraOn(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.get();
    return g ? g->GetComponent<engine::Camera>() : nullptr;
}

// The main camera's and the aircraft camera's vertical field of view.
void SetFieldOfView(Level& level, float fov) {
    // Both cameras get the same value, so their pictures keep lining up.
    if (engine::Camera* c = CameraOn(level.MainCamera)) c->fieldOfView = fov;
    if (engine::Camera* c = CameraOn(level.AircraftCamera)) c->fieldOfView = fov;
}

void SetNearClip(Level& level, float nearClip) {
    if (engine::Camera* c = CameraOn(level.MainCamera)) c->nearClipPlane = nearClip;
}

void SetFullMask(Level& level) {
    if (engine::Camera* c = CameraOn(level.MainCamera))
        if (Manager* m = Manager::instance.get()) c->cullingMask = m->MainCameraFullMask;
}

void ParentMainCamera(Level& level, engine::Transform& holder) {
    engine::GameObject* main = level.MainCamera.get();
    if (!main) return;
    // The old world pose is not kept: with the local position and rotation cleared, the main
    // camera sits exactly on its holder and moves with it.
    main->transform().SetParent(&holder, false);
    main->transform().setLocalPosition(engine::Vec3::Zero());
    main->transform().setLocalRotation(engine::Quat::Identity());
}

void SetLowShadow(Level& level, bool low) {
    // Without real-time shadows there is no level of detail to choose here.
    if (!QualitySet::RealtimeShadows) return;
    if (engine::GameObject* shadow = level.Shadow.get())
        if (auto* follow = shadow->GetComponent<ShadowFollow>()) follow->SetLowShadow(low);
}

void ShowTitle(const std::string& title) {
    if (Level_Replay::OnCameraTitle) Level_Replay::OnCameraTitle(title);
}

// Distance from `part` to the player aircraft; false without one.
bool DistanceToAircraft(const engine::Transform& part, float& d) {
    engine::GameObject* aircraft = ActiveAircraftObject();
    if (!aircraft) return false;
    d = engine::Vec3::Distance(part.position(), aircraft->transform().position());
    // `d` has been written even when this returns false, so callers leave it alone then.
    return std::isfinite(d);
}

// Height of what lies under x, z: the ground, the deck, or the drawn sea (whose collider sinks
// under a wreck); `from` is where the downward ray starts, over `length` metres.
float SurfaceBelow(float x, float z, float from, float length) {
    // The sea surface is the starting value, and a hit can raise it but not lower it. A ray that
    // finds nothing therefore gives sea level.
    float surface = CameraSmooth::kSeaSurface;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(Vector3(x, from, z), engine::Vec3::Down(), length, kGroundMask, hit))
        surface = std::max(surface, hit.point.y);
    return surface;
}

// Lifts `p` to the lowest height allowed there.
Vector3 Lifted(Vector3 p, float clearance, float minimum) {
    // Just the height changes; a point already high enough comes back as it was.
    p.y = std::max(p.y, ReplayCamera::LowestHeight(p.x, p.z, clearance, minimum));
    return p;
}

}  // namespace

// --- the follow camera ---------------------------------------------------------------------------

void CameraGroupReplayController::SetPanAngle(float x, float y) {
    // The inputs are fractions of the full swing, which OrbitStep turns into angles: 1 means 180
    // degrees around and 20 degrees up or down.
    AngleX = x;
    AngleY = y;
}

ObjectFramePtr CameraGroupReplayController::RecordReplayFrame() {
    auto frame = std::make_shared<ObjectFrameCameraGroup>();
    FillFrame(*frame);
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* go = ActiveAircraftObject();
    if (level && go) {
        const fm::Vec3 v = level->ActiveAircraft->Velocity;
        // The centre lies one physics step ahead of the aircraft: at 100 m/s and a step of 0.02 s,
        // 2 m along its path.
        frame->RotationCenter = go->transform().position() + Vector3(v.x, v.y, v.z) * engine::Time::fixedDeltaTime();
    }
    return frame;
}

void CameraGroupReplayController::InitReplay(const ObjectFrame& frame) {
    ApplyPose(frame);
    // The chase camera would fly the rig after the aircraft; the recording moves it now.
    if (auto* chase = gameObject().GetComponent<CameraSmooth>()) chase->setEnabled(false);
    // and so would the end-of-flight orbit
    if (auto* orbit = gameObject().GetComponent<RotateAR2>()) orbit->setEnabled(false);
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* main = level ? level->MainCamera.get() : nullptr;
    // OrbitStep does nothing without this, so InitReplay has to run before frames are played.
    cameraObject = main ? &main->transform() : nullptr;
    // Starts the time count here; otherwise the first played frame would ease over all the time
    // since the last replay.
    lastUpdateTime = LevelClock();
    OrbitStep(0.0f);  // the first frame after a seek is above the ground too
}

void CameraGroupReplayController::SetReplayFrame(const ObjectFrame& frame) {
    ApplyPose(frame);
    if (const auto* f = dynamic_cast<const ObjectFrameCameraGroup*>(&frame)) rotationCenter = f->RotationCenter;
    const float now = LevelClock();
    OrbitStep(now - lastUpdateTime);
    lastUpdateTime = now;
}

void CameraGroupReplayController::OrbitStep(float delta) {
    // The parent test also keeps the rig from moving a main camera that hangs on someone else's
    // holder.
    engine::Transform* cam = cameraObject.get();
    // While a cinematic camera holds the main camera, the rig only moves itself.
    if (!cam || cam->parent() != &transform()) return;
    // The share of the remaining way covered in this step: about 0.1 for a frame of 0.0334 s. The
    // clamp makes a long gap land on the target, where 0.5 s would otherwise give 1.5 and
    // overshoot.
    const float b = std::clamp(3.0f * delta, 0.0f, 1.0f);
    auto restPose = [cam] {
        cam->setLocalPosition(engine::Vec3::Zero());
        cam->setLocalRotation(engine::Quat::Identity());
    };
    if (AngleX != 0.0f || AngleY != 0.0f) {
        // timeBack holds the state of the orbit: positive while panned or easing back, negative
        // when the return has just run out, and 0 at rest.
        timeBack = TimeBack;
        // With AngleX at 0.5 the target is 90 degrees, so from 0 with a share of 0.1 the first
        // step goes to 9 degrees.
        currentX += (180.0f * AngleX - currentX) * b;
        currentY += (20.0f * AngleY - currentY) * b;
        // currentX and currentY are whole angles from rest, not increments. Without going back to
        // rest first, the rotations would add up from frame to frame.
        restPose();
        engine::GameObject* aircraft = ActiveAircraftObject();
        const Vector3 right = aircraft ? aircraft->transform().right() : transform().right();
        auto rotateAbout = [&](const Quaternion& q) {
            // Position and view turn by the same rotation, so the centre keeps its place in the
            // picture while the camera travels around it.
            cam->setPosition(rotationCenter + q * (cam->position() - rotationCenter));
            cam->setRotation(q * cam->rotation());
        };
        // The tilt comes first, about the aircraft's right axis, and then the swing about the
        // rig's up axis. Swapping the two gives another view, since rotations do not commute.
        rotateAbout(engine::Quat::AngleAxis(currentY, right));
        rotateAbout(engine::Quat::AngleAxis(-currentX, transform().up()));
    } else if (timeBack < 0.0f) {
        // Easing leaves a small remainder, so the end of the return snaps to the exact rest pose
        // once.
        timeBack = 0.0f;
        restPose();
    } else if (timeBack > 0.0f) {
        // The pan angles drop to zero at once while the picture eases back, so a new pan starts
        // from the rest position.
        currentX = currentY = 0.0f;
        timeBack -= engine::Time::fixedDeltaTime();
        cam->setLocalPosition(cam->localPosition() * (1.0f - b));
        cam->setLocalRotation(engine::Quat::Lerp(cam->localRotation(), engine::Quat::Identity(), b));
    }
    const Vector3 p = cam->position();
    // Checked at rest too, since the recorded rig may itself be low. The ray reaches from 100 m
    // above the camera to 100 m below it; a miss leaves sea level as the floor, so a camera 500 m
    // above flat ground stays where it is.
    const float floor = SurfaceBelow(p.x, p.z, p.y + 100.0f, 200.0f) + kGroundClearance;
    if (floor > p.y) cam->setPosition(Vector3(p.x, floor, p.z));
}

// --- the cinematic cameras -----------------------------------------------------------------------

std::string ReplayCamera::Title() const {
    std::string t = ReplayCameraName;
    // The parameter is unsigned because std::toupper is undefined for negative char values, which
    // non-ASCII letters can have.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return t;
}

// Runs from 0 at the aircraft to 1 at 1000 m and beyond: 250 m gives 0.25. The views that zoom by
// distance build on it.
float ReplayCamera::DistanceFactor(float d) { return std::min(std::max(d, 0.0f), 1000.0f) / 1000.0f; }

// Stays at 2 m up to 602 m, then follows the distance: 200 m at 800 m, and 400 m from 1000 m on. A
// far near plane gives distant shapes finer depth steps, but hides whatever is closer than it.
float ReplayCamera::NearClipFor(float d) { return std::max(std::min(d, 1000.0f) - 600.0f, 2.0f); }

// The ray starts at 10000 m and reaches 5000 m below zero, so it meets the topmost surface first,
// such as a deck before the sea. `minimum` holds where that surface lies lower.
float ReplayCamera::LowestHeight(float x, float z, float clearance, float minimum) {
    return std::max(minimum, SurfaceBelow(x, z, 10000.0f, 15000.0f) + clearance);
}

// `setNearClip` is false for cameras that work out the near clip from the distance as they follow
// the aircraft.
void ReplayCamera::TakeMainCamera(engine::Transform& holder, bool setNearClip) {
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    SetFieldOfView(*level, InitialFieldOfView);
    if (setNearClip) SetNearClip(*level, kFixedNearClip);
    ParentMainCamera(*level, holder);
    SetFullMask(*level);
    if (engine::GameObject* ac = level->AircraftCamera.get()) ac->SetActive(false);
    ShowTitle(Title());
}

void ReplayCamera::ActivateCamera() { TakeMainCamera(transform(), true); }

namespace {

// The main camera while its object is active, else null.
engine::Camera* ActiveMainCamera() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* main = level ? level->MainCamera.get() : nullptr;
    return main && main->activeInHierarchy() ? main->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

void ReplayCamera::SetZoom(float z) {
    // This can narrow the view but not widen it: from 60 degrees, z = -1 gives 40, and any
    // positive z leaves 60.
    if (engine::Camera* c = ActiveMainCamera())
        c->fieldOfView = InitialFieldOfView + std::min(0.0f, InitialFieldOfView * z / 3.0f);
}

void ReplayCameraSide::SetZoom(float z) {
    Level* level = Level::ActiveLevel.get();
    // Works in both directions: from 50 degrees, z = 0.3 gives a factor of 1.2 and so 60 degrees.
    if (engine::Camera* c = level ? CameraOn(level->MainCamera) : nullptr)
        c->fieldOfView = InitialFieldOfView * (1.0f + z / 1.5f);
}

void ReplayCameraLookAt::SetZoom(float z) {
    // Changes the base value and not the camera; the next Update combines it with the distance,
    // provided Zoom is on.
    if (ActiveMainCamera()) currentFieldOfView = InitialFieldOfView * (1.0f + z);
}

void ReplayCameraDynamic::SetZoom(float z) {
    // Takes effect at the next Aim and lasts until Reset draws a new base value for the following
    // shot.
    if (ActiveMainCamera()) currentFieldOfView = InitialFieldOfView * (1.0f + z);
}

void ReplayCameraSide::Update() {
    engine::GameObject* aircraft = ActiveAircraftObject();
    if (!aircraft) return;
    const Vector3 at = aircraft->transform().position();
    // Beside an aircraft low over a slope the offset may lie in the hill: lifted clear of it.
    transform().setPosition(Lifted(at + kOffset, kClearance, kClearance));
    // Aimed after the lift, from where the camera really stands.
    transform().LookAt(at);
}

float ReplayCameraLookAt::FieldOfViewFor(float currentFieldOfView, float d) {
    // Narrows steeply so that the aircraft keeps some size in the picture. From a base of 60 it
    // gives 61 degrees at 0 m, 4.75 at 500 m and 1 from 1000 m on; the added 1 keeps the view from
    // closing to zero.
    return 1.0f + currentFieldOfView * std::pow(1.0f - DistanceFactor(d), 4.0f);
}

void ReplayCameraLookAt::ActivateCamera() {
    TakeMainCamera(transform(), false);
    // Undoes a zoom left over from the last time this camera was in use.
    currentFieldOfView = InitialFieldOfView;
}

void ReplayCameraLookAt::Update() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* aircraft = ActiveAircraftObject();
    if (!level || !aircraft) return;
    // Comes before the Zoom test, so a camera with a fixed view still turns after the aircraft.
    transform().LookAt(aircraft->transform().position());
    float d = 0;
    if (!Zoom || !DistanceToAircraft(transform(), d)) return;
    SetFieldOfView(*level, FieldOfViewFor(currentFieldOfView, d));
    SetNearClip(*level, NearClipFor(d));
}

void ReplayCameraZoom::Awake() {
    if (!GUICameraGuide) GUICameraGuide = engine::GameObject::Find("GUICameraGuide");
    ShowGuide(false);
}

void ReplayCameraZoom::ActivateCamera() {
    ReplayCamera::ActivateCamera();
    // the replay screen that holds the guide may have opened after this camera was made
    if (!GUICameraGuide) GUICameraGuide = engine::GameObject::Find("GUICameraGuide");
    ShowGuide(true);
}

// SetReplayCamera disables the cameras at each switch, and this takes the guide off the screen
// when the next view has no use for it.
void ReplayCameraZoom::OnDisable() { ShowGuide(false); }

void ReplayCameraZoom::ShowGuide(bool shown) {
    engine::GameObject* guide = GUICameraGuide.get();
    if (!guide) return;
    // The drawn widgets are switched and the guide object itself keeps its active state. Nested
    // labels, sprites and textures are included.
    for (engine::UILabel* l : guide->GetComponentsInChildren<engine::UILabel>(true)) l->setEnabled(shown);
    for (engine::UISprite* s : guide->GetComponentsInChildren<engine::UISprite>(true)) s->setEnabled(shown);
    for (engine::UITexture* t : guide->GetComponentsInChildren<engine::UITexture>(true)) t->setEnabled(shown);
}

// Gives 41 degrees at the aircraft, 12.875 at 500 m and 11 from 1000 m on.
float ReplayCameraZoom::FieldOfViewFor(float d) { return 11.0f + 30.0f * std::pow(1.0f - DistanceFactor(d), 4.0f); }

void ReplayCameraZoom::Update() {
    Level* level = Level::ActiveLevel.get();
    float d = 0;
    if (!level || !DistanceToAircraft(transform(), d)) return;
    if (engine::Camera* c = CameraOn(level->MainCamera)) c->fieldOfView = FieldOfViewFor(d);
    SetNearClip(*level, NearClipFor(d));
}

float ReplayCameraDynamic::FieldOfViewFor(float view, float currentFieldOfView, float d) {
    // With view 5 and a base of 40, 100 m gives about 34 degrees; 500 m gives 10, which the clamp
    // raises to 20.
    return std::clamp(view + currentFieldOfView * std::pow(1.0f - DistanceFactor(d), 3.0f), 20.0f, 60.0f);
}

engine::Transform& ReplayCameraDynamic::MovingPart() {
    engine::Transform* holder = CameraHolder.get();
    return holder ? *holder : transform();
}

void ReplayCameraDynamic::ActivateCamera() {
    TakeMainCamera(MovingPart(), false);
    currentFieldOfView = InitialFieldOfView;
    // Without this the first AnimationStep would swing the orbit by all the time since the camera
    // was last used.
    lastUpdateTime = LevelClock();
    // A Reset still waiting from an earlier activation would cut the new shot short.
    CancelInvoke("Reset");
    Reset();
}

void ReplayCameraDynamic::Reset() {
    // This ends the chain of shots: a disabled camera leaves here and books no further Reset, and
    // so does one without an aircraft.
    if (!enabled()) return;
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* aircraft = ActiveAircraftObject();
    if (!level || !aircraft) return;
    // `a` is the length of the shot in seconds, used again for the Invoke below. With a = 10, r =
    // 0.8 and a speed of 100, the orbit is centred 800 m ahead; as r stays at or below 1, the
    // aircraft comes past before the cut.
    const int a = engine::Random::Range(5, 15);
    const float r = engine::Random::Range(0.7f, 1.0f);
    // About where the aircraft will be in a x r seconds.
    initialPosition = transform().position() +
                      aircraft->transform().forward() * (static_cast<float>(a) * r * level->ActiveAircraft->Velocita);
    // The predicted point may lie inside a hill or under the sea when the aircraft is descending.
    initialPosition = Lifted(initialPosition, kClearance, kMinHeight);
    currentFieldOfView = static_cast<float>(engine::Random::Range(5, 60));
    angleStart = static_cast<float>(engine::Random::Range(0, 360)) * kPi / 180.0f;
    angle = 0.0f;
    Invoke("Reset", [this] { Reset(); }, static_cast<float>(a));
    speed = static_cast<float>(engine::Random::Range(5, 20));
    // Flips the previous sense of rotation in about half of the shots.
    if (engine::Random::Range(0.0f, 1.0f) > 0.5f) direction = -direction;
    distance = static_cast<float>(engine::Random::Range(100, 400));
    view = static_cast<float>(engine::Random::Range(1, 12));
    // The new shot's first point at once, so that no frame shows the camera where the last one was.
    position = Lifted(initialPosition + Vector3(distance * std::sin(angleStart), 0.0f, distance * std::cos(angleStart)),
                      kClearance, kMinHeight);
    Aim();
}

void ReplayCameraDynamic::AnimationStep() {
    Level* level = Level::ActiveLevel.get();
    // After an explosion the orbit stands still, while FixedUpdate goes on aiming from the last
    // position.
    if (!level || !level->ActiveAircraft || level->ActiveAircraft->Stato == ESPLOSO) return;
    const float now = LevelClock();
    // `speed` is in degrees per second, so 10 over a 10 s shot sweeps 100 degrees. Clock time is
    // used, not a count of steps, so the sweep does not depend on the playback rate.
    angle += (now - lastUpdateTime) * kPi / 180.0f * speed * direction;
    lastUpdateTime = now;
    position = Lifted(initialPosition + Vector3(distance * std::sin(angle + angleStart), 0.0f,
                                                distance * std::cos(angle + angleStart)),
                      kClearance, kMinHeight);
    MovingPart().setPosition(position);
}

void ReplayCameraDynamic::FixedUpdate() { Aim(); }

void ReplayCameraDynamic::Aim() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* aircraft = ActiveAircraftObject();
    if (!level || !aircraft) return;
    engine::Transform& holder = MovingPart();
    // Set again from the stored value: with no CameraHolder the moving part is this object itself,
    // which its parent may have carried along since the last step.
    holder.setPosition(position);
    holder.LookAt(aircraft->transform().position());
    float d = 0;
    // Measured from the holder after it has been placed, so the view and near clip fit this
    // picture.
    if (!Zoom || !DistanceToAircraft(holder, d)) return;
    SetFieldOfView(*level, FieldOfViewFor(view, currentFieldOfView, d));
    SetNearClip(*level, NearClipFor(d));
}

// --- the level's camera operations ---------------------------------------------------------------

ReplayCamera* Level_Replay::ActiveReplayCamera() const {
    // Both -2 (nothing chosen yet) and -1 (follow) give null, as does an index past the end of a
    // list that has become shorter.
    if (replayCameraIndex < 0 || replayCameraIndex >= static_cast<int>(replayCameras.size())) return nullptr;
    return replayCameras[static_cast<std::size_t>(replayCameraIndex)].get();
}

void Level_Replay::ResetCameraCinema() {
    // The cast yields null for the other kinds of camera and for the follow view, and then nothing
    // happens.
    if (auto* dynamic = dynamic_cast<ReplayCameraDynamic*>(ActiveReplayCamera())) dynamic->Reset();
}

void Level_Replay::ChooseReplayCamera() {
    replayCameras.clear();
    for (ReplayCamera* c : engine::FindObjectsOfType<ReplayCamera>(false)) replayCameras.emplace_back(c);
    // The first camera marked Important is picked just once. If there is none, SetReplayCamera
    // turns -2 into -1, so later rewinds keep the viewer's choice.
    if (replayCameraIndex == -2)
        for (std::size_t i = 0; i < replayCameras.size(); ++i)
            if (ReplayCamera* c = replayCameras[i].get(); c && c->Important) {
                replayCameraIndex = static_cast<int>(i);
                break;
            }
    // Applied even when the index is unchanged, so the main camera's parent and lens are set up
    // again after a seek.
    SetReplayCamera(replayCameraIndex);
}

void Level_Replay::SetReplayCamera(int index) {
    // All are switched off before one is switched on; in the other order, an old zoom camera's
    // OnDisable would hide the guide that the new one had just shown.
    for (const auto& ref : replayCameras)
        if (ReplayCamera* c = ref.get()) c->setEnabled(false);
    ReplayCamera* camera =
        index >= 0 && index < static_cast<int>(replayCameras.size()) ? replayCameras[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
    if (!camera) {
        SetLowShadow(*this, false);
        if (engine::GameObject* group = CameraGroup.get()) ParentMainCamera(*this, group->transform());
        SetFieldOfView(*this, kFollowFieldOfView);
        // An index out of range is stored as -1 as well, so NextReplayCamera starts over from the
        // first camera.
        replayCameraIndex = -1;
        SetNearClip(*this, kFollowNearClip);
        SetFullMask(*this);
        if (engine::GameObject* ac = AircraftCamera.get()) ac->SetActive(false);
        ShowTitle("FOLLOW");
    } else {
        // Stored before the camera is enabled, so ActiveReplayCamera already names it to anything
        // that enabling sets off.
        replayCameraIndex = index;
        camera->setEnabled(true);
        SetLowShadow(*this, camera->UseLowShadows);
    }
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->ResetView();
}

// On false `position` keeps its value, so NextReplayCamera can fill in a fallback first and ignore
// the result.
bool Level_Replay::AircraftPositionAt(int index, Vector3& position) const {
    if (index < 0 || index >= ReplayFrameCount()) return false;
    const ObjectFrame* f = replayFrames[static_cast<std::size_t>(index)].Find(ActiveAircraft.gameObject());
    if (!f) return false;
    position = f->Position;
    return true;
}

void Level_Replay::NextReplayCamera() {
    if (replayFrames.empty()) return;
    const Vector3 fallback = ActiveAircraftObject() ? ActiveAircraftObject()->transform().position() : Vector3(0.0f);
    Vector3 end = fallback, now = fallback;
    AircraftPositionAt(ReplayFrameCount() - 1, end);
    AircraftPositionAt(replayIndex, now);
    // The search goes forward without wrapping: from camera 2 it tries 3 onwards, and when none
    // fits it ends in the follow view, from which the next press begins at 0.
    const int first = replayCameraIndex < 0 ? 0 : replayCameraIndex + 1;
    for (int i = first; i < static_cast<int>(replayCameras.size()); ++i) {
        ReplayCamera* c = replayCameras[static_cast<std::size_t>(i)].get();
        if (!c) continue;
        const Vector3 p = c->transform().position();
        const float dEnd = engine::Vec3::Distance(p, end);
        LOG_INFO("replay: camera " << c->Title() << " " << dEnd << " m from where the flight ended");
        // Written as a negated comparison so that a distance that is not a number also counts as
        // too far.
        if (!(dEnd < kEndReach) && !c->AlwaysInclude) continue;
        const float dNow = engine::Vec3::Distance(p, now);
        bool clear = dNow < kClearSight;
        if (!clear) {
            const Vector3 dir = dNow > 1e-5f ? (now - p) / dNow : Vector3(0.0f);
            engine::RaycastHit hit;
            // The ray ends at the aircraft, so ground behind it does not block the view. The mask
            // limits this to ground and sea; other things in between are ignored.
            clear = !engine::Physics::Raycast(p, dir, dNow, kGroundMask, hit);
        }
        if (!clear) continue;
        SetReplayCamera(i);
        return;
    }
    // No remaining camera is near enough with a free view.
    SetReplayCamera(-1);
}

// --- the cameras of a flight ---------------------------------------------------------------------

namespace {

// A fixed camera of kind T at `at`, aimed along `aim`; on the ground (`lift`) lifted clear of it.
// The carrier's cameras ride on the ship, placed over its deck and island: the ship is not yet
// where it sails when the level is built.
template <class T>
T* FixedCamera(engine::Transform* parent, const std::string& object, const std::string& title, const Vector3& at,
               const Vector3& aim, float fov, bool lift) {
    engine::GameObject* go = engine::GameObject::Create(object, parent);
    go->transform().setPosition(lift ? Lifted(at, 2.0f, 2.0f) : at);
    // A zero direction has no rotation, so the new object keeps the one it was created with.
    if (engine::Vec3::Magnitude(aim) > 1e-4f) go->transform().setRotation(engine::Quat::LookRotation(aim));
    T* c = AddReplayCamera<T>(*go, title);
    c->InitialFieldOfView = fov;
    return c;
}

// Back along a landing direction, raised by the glide path and a little more.
Vector3 UpTheApproach(const Vector3& landing) {
    // The landing direction's own slope is dropped first, so the rise added next is measured from
    // the horizontal. The tangent of 4 degrees lifts the view by about 7 m for each 100 m.
    const Vector3 back = engine::Vec3::Normalized(Vector3(-landing.x, 0.0f, -landing.z));
    return engine::Vec3::Normalized(back + Vector3(0.0f, std::tan(4.0f * kPi / 180.0f), 0.0f));
}

void CarrierCameras(engine::GameObject& carrier) {
    engine::Transform& t = carrier.transform();
    // High on the island, looking over the deck.
    Vector3 deck = t.TransformPoint(Vector3(0.0f, 20.0f, 0.0f));
    // A place in the carrier's own axes, used when the model has no part named "island".
    Vector3 island = t.TransformPoint(Vector3(28.0f, 48.0f, 30.0f));
    if (engine::Transform* box = t.FindDeep("island", true))
        island = box->position() + t.up() * 16.0f + t.right() * -5.0f;
    auto* look = FixedCamera<ReplayCameraLookAt>(&t, "ReplayDeck", "Deck", island, deck - island, 60.0f, false);
    look->UseLowShadows = true;
    // At the touchdown point, looking up the approach.
    Vector3 touchdown = t.TransformPoint(Vector3(0.0f, 20.0f, -100.0f));
    // These defaults, 100 m behind the carrier's origin and facing its heading, hold when it has
    // no DW_ILS; otherwise the first one found replaces both.
    Vector3 landing = t.forward();
    for (DW_ILS* ils : carrier.GetComponentsInChildren<DW_ILS>(true)) {
        touchdown = ils->transform().position();
        landing = ils->transform().forward();
        break;
    }
    // Level and at right angles to the landing direction: for a landing along +z it is +x, so the
    // camera below stands 20 m towards -x.
    const Vector3 side = engine::Vec3::Normalized(engine::Vec3::Cross(engine::Vec3::Up(), landing));
    FixedCamera<ReplayCameraZoom>(&t, "ReplayLanding", "Landing", touchdown + Vector3(0, 6, 0) - side * 20.0f,
                                  UpTheApproach(landing), 30.0f, false);
}

void AirportCameras(engine::GameObject& airport, engine::Transform& runway) {
    engine::Transform& t = airport.transform();
    float halfWidth = 25.0f;
    // Takes half the collider's width: a box 60 m wide gives 30, which puts the tower 180 m from
    // the centre. Without a collider the tower stands at 175 m.
    if (auto* box = runway.gameObject().GetComponent<engine::BoxCollider>()) halfWidth = 0.5f * box->size().x;
    const Vector3 centre = runway.position();
    const Vector3 tower = centre + t.right() * (halfWidth + 150.0f) + Vector3(0, 30, 0);
    FixedCamera<ReplayCameraLookAt>(&t, "ReplayTower", "Tower", tower, centre - tower, 60.0f, true);
    for (DW_ILS* ils : airport.GetComponentsInChildren<DW_ILS>(true)) {
        const Vector3 landing = ils->transform().forward();
        // Built as for the carrier, but added instead of subtracted, with half the runway's width
        // included so that the camera stands beside the strip.
        const Vector3 side = engine::Vec3::Normalized(engine::Vec3::Cross(engine::Vec3::Up(), landing));
        FixedCamera<ReplayCameraZoom>(&t, "ReplayRunway", "Runway",
                                      ils->transform().position() + side * (halfWidth + 30.0f) + Vector3(0, 5, 0),
                                      UpTheApproach(landing), 30.0f, true);
        break;  // one runway end per airport
    }
}

}  // namespace

void AddFlightReplayCameras(Level_Replay& level) {
    engine::GameObject* aircraft = level.ActiveAircraft.gameObject();
    if (aircraft) {
        engine::GameObject* cinema = engine::GameObject::Create("ReplayCinema", &aircraft->transform());
        auto* dynamic = AddReplayCamera<ReplayCameraDynamic>(*cinema, "Cinema");
        dynamic->AlwaysInclude = true;
        // The holder has no parent, unlike the camera object under the aircraft. Reset can thus
        // start from the aircraft's present place while the orbit itself stays fixed in the world.
        dynamic->CameraHolder = &engine::GameObject::Create("ReplayCinemaHolder")->transform();
        engine::GameObject* side = engine::GameObject::Create("ReplaySide", &aircraft->transform());
        auto* rider = AddReplayCamera<ReplayCameraSide>(*side, "Side");
        rider->AlwaysInclude = true;
        rider->UseLowShadows = false;  // close enough to show the detailed shadow
        rider->InitialFieldOfView = 50.0f;
    }
    if (engine::GameObject* carrier = level.ActiveCarrier.get()) CarrierCameras(*carrier);
    for (TargetTag* tag : engine::FindObjectsOfType<TargetTag>(false)) {
        engine::GameObject& go = tag->gameObject();
        // The carrier may carry a TargetTag too, and it already has its own cameras.
        if (&go == level.ActiveCarrier.get()) continue;
        // A target without a child named "runway" gets no cameras.
        if (engine::Transform* runway = go.transform().Find("runway")) AirportCameras(go, *runway);
    }
}
