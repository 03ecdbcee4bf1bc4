/*
 * Keeps one navigation target and turns it into the state the instruments read. The target is
 * either a registered tag or a waypoint record, and a live tag takes precedence. UpdateEvery runs
 * on a timer: it takes in new tags, drops dead ones, finds a target again by its ident and fills
 * the state for a waypoint. UpdateTagState runs each frame while a tag is the target and adds the
 * runway angles. The flight around it is reached through NavigationHost::Current().
 */
#include "world/dw_navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/scene/time.h"
#include "world/dw_main.h"

namespace {

// A function-local static is built on first use, so a host can be installed even during static
// initialisation.
std::unique_ptr<NavigationHost>& hostSlot() {
    static std::unique_ptr<NavigationHost> host;
    return host;
}

// With x before z in atan2, 0 points along +z and angles grow towards +x; the result lies in
// -180..180, so a target along -x reads -90.
float Bearing(const engine::Vector3& from, const engine::Vector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
}

const char* Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

std::string DW_NavigationState::ToString() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.0f ]", targetAltitude / 0.3048f);
    char speed[64];
    std::snprintf(speed, sizeof speed, "%.0f", targetSpeed / 0.514444f);
    return "[Target:" + Ident + " ILSState:isAirportIstantiate:" + Bool(isILSAvailable) + " inRange:" + Bool(isInRange) +
           " isAlignedForLanding:" + Bool(isAlignedForLanding) + " vAngle:" + std::to_string(VAngle) +
           " hAngle:" + std::to_string(HAngle) + " TargetSpeed:" + speed + " TargetAlt:" + buf;
}

// Install destroys the previous host, so fetch the reference anew in each call and don't store it.
NavigationHost& NavigationHost::Current() {
    static NavigationHost fallback;
    return hostSlot() ? *hostSlot() : fallback;
}

void NavigationHost::Install(std::unique_ptr<NavigationHost> host) { hostSlot() = std::move(host); }

// --- lifecycle ----------------------------------------------------------------------------------

void DW_NavigationManager::Awake() {
    instance = this;
    ClearState();
}

void DW_NavigationManager::OnEnable() {
    timer_ = 0;
    // Runs at once, so the state doesn't wait a whole interval after enabling.
    UpdateEvery();
}

void DW_NavigationManager::OnDestroy() { instance.ResetIf(this); }

void DW_NavigationManager::Update() {
    timer_ += engine::Time::deltaTime();
    if (timer_ >= updateEvery) {
        // The remainder is dropped: a 0.5 s frame with a 0.2 s interval gives one run, not two.
        timer_ = 0;
        UpdateEvery();
    }
    // Comes after the timer run, so a tag selected there has its state filled in the same frame.
    if (currentTargetTag_) UpdateTagState();
}

void DW_NavigationManager::ClearState() {
    // Only the displayed target is wiped; the selection itself, the range and alignment flags and
    // the target speed and altitude stay.
    NavigationState.IsAirport = false;
    NavigationState.isILSAvailable = false;
    NavigationState.VAngle = NavigationState.HAngle = 0;
    NavigationState.Orientation = NavigationState.Position = engine::Vector3(0.0f);
    NavigationState.Ident.clear();
    NavigationState.Description.clear();
    NavigationState.Distance = NavigationState.Heading = 0;
}

DW_ILS* DW_NavigationManager::CurrentILS() const {
    // The index can lie outside the list, since SetTarget stores a caller's index unchecked; that
    // reads as no ILS.
    if (ILSs.empty() || ilsIndex_ < 0 || ilsIndex_ >= static_cast<int>(ILSs.size())) return nullptr;
    return ILSs[ilsIndex_].get();
}

bool DW_NavigationManager::IsRegistered(const engine::Component* tag) const {
    return std::any_of(TargetTags.begin(), TargetTags.end(), [&](const auto& t) { return t.get() == tag; });
}

// --- timer --------------------------------------------------------------------------------------

void DW_NavigationManager::UpdateEvery() {
    NavigationHost& host = NavigationHost::Current();
    for (engine::Component* tag : host.RegisteredTags())
        if (tag && tag->enabled() && !IsRegistered(tag)) TargetTags.emplace_back(tag);

    const std::optional<engine::Vector3> aircraft = host.AircraftPosition();
    // Dead tags are only noted here and erased after both loops, so the indices stay valid while
    // iterating.
    std::vector<std::size_t> removed;
    for (std::size_t i = 0; i < TargetTags.size(); ++i) {
        engine::Component* tag = TargetTags[i].get();
        if (!tag) {
            removed.push_back(i);
            continue;
        }
        // The mark is set once, when the aircraft first comes within the tag's distance, and is
        // not taken back here; NextTargetTag offers only marked tags.
        if (!host.TagIsWaypoint(*tag) && aircraft &&
            engine::Vec3::Distance(*aircraft, tag->transform().position()) < host.TagDistance(*tag))
            host.TagSetIsWaypoint(*tag);
    }
    // With no live tag selected, the first one named like the current ident is taken. An airport
    // chosen as a waypoint thus gives way to its tag once that registers.
    for (const auto& ref : TargetTags) {
        engine::Component* tag = ref.get();
        if (!currentTargetTag_ && tag && host.TagName(*tag) == currentIdent_) SetTargetTag(tag);
    }
    // Erasing from the back keeps the remaining indices right: for 1 and 3, 3 goes first.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) TargetTags.erase(TargetTags.begin() + static_cast<long>(*it));

    // The target tag has died or was unset, and only the ident is left. SetWaypoint calls
    // UpdateEvery again, but by then a target is set, so the nested run skips this block. An ident
    // that matches nothing is forgotten.
    if (!currentWaypoint_ && !currentTargetTag_ && !currentIdent_.empty()) {
        DW_WaypointPtr found;
        if (const auto* wps = host.WorldWaypoints())
            for (const DW_WaypointPtr& w : *wps)
                if (w && w->Ident == currentIdent_) {
                    found = w;
                    break;
                }
        if (found) SetWaypoint(found);
        else currentIdent_.clear();
    }

    host.SearchTargets();
    // A tag's state belongs to UpdateTagState; going on would overwrite it.
    if (currentTargetTag_) return;

    if (currentWaypoint_) {
        const DW_Waypoint& w = *currentWaypoint_;
        NavigationState.Ident = w.Ident;
        NavigationState.IsAirport = w.isAirport();
        NavigationState.VAngle = NavigationState.HAngle = 0;
        NavigationState.Orientation = engine::Vector3(0.0f);
        NavigationState.Description = w.isAirport() ? w.Ident : w.Description() + "\n" + w.Ident;
        NavigationState.Position = host.WorldPositionFromCoords(w.Latitude, w.Longitude);
        // The coordinate difference is in kilometres, the state in metres. Without a world
        // position, distance and heading keep their previous values.
        if (const auto here = host.WorldCurrentPosition()) {
            NavigationState.Distance = (*here - w) * 1000.0f;
            NavigationState.Heading = DW_Coordinate::TargetHeading(*here, w);
        }
        return;
    }
    ClearState();
}

// --- frame --------------------------------------------------------------------------------------

void DW_NavigationManager::UpdateTagState() {
    engine::Component* tag = currentTargetTag_.get();
    if (!tag) return;
    NavigationHost& host = NavigationHost::Current();
    DW_NavigationState& s = NavigationState;
    s.Ident = s.Description = host.TagName(*tag);
    s.Position = tag->transform().position();
    s.Orientation = tag->transform().eulerAngles();
    // Without a snapshot, distance and heading are measured from the scene origin.
    const engine::Vector3 aircraft = host.AircraftPosition().value_or(engine::Vector3(0.0f));
    s.Distance = engine::Vec3::Distance(aircraft, s.Position);
    s.Heading = Bearing(aircraft, s.Position);
    DW_ILS* ils = CurrentILS();
    s.isILSAvailable = ils != nullptr;
    if (!ils) return;

    const engine::Transform& m = ils->transform();
    if (DW_AccurateILSCalculator* calc = AccurateILSCalculator.get()) {
        s.Description = "Runway " + ils->runwayIdent + "\n" + currentIdent_;
        const engine::Vector3 e = m.eulerAngles();
        // The calculator is moved to the selected marker each frame before it calculates, so it
        // follows a moving carrier and a change of runway end. It sits 10 units above the marker
        // and is turned around: marker yaw 90 gives 270.
        calc->transform().setPositionAndRotation(m.position() + engine::Vec3::Up() * 10.0f,
                                                 engine::Quat::Euler(e.x - 5.0f, e.y + 180.0f, e.z));
        s.Orientation = e;
        if (const auto a = host.GuidanceAircraft()) calc->Calculate(s, *a);
        return;
    }
    // Simple angles. The elevation is signed: an aircraft below the marker reads below the path.
    const engine::Vector3 d = m.position() - aircraft;
    // The elevation is the angle between the line to the marker and its flattened copy. When
    // either is almost zero, as straight above the marker, there is no such angle and it reads 0.
    const engine::Vector3 p(d.x, 0.0f, d.z);
    const float lengths = engine::Vec3::Magnitude(d) * engine::Vec3::Magnitude(p);
    const float elevation = lengths < 1e-15f ? 0.0f : engine::Vec3::Angle(d, p);
    // d points from aircraft to marker, so a negative d.y means the aircraft is higher: 100 up at
    // 1000 away gives about +5.7.
    s.VAngle = d.y > 0.0f ? -elevation : elevation;
    float h = ils->Yaw() - std::atan2(d.x, d.z) * 57.29578f;
    // Wraps into 0..360, then into -180..180: yaw 350 with bearing 10 gives 340, then -20. The
    // clamp catches rounding at the ends.
    h -= std::floor(h / 360.0f) * 360.0f;
    h = std::clamp(h, 0.0f, 360.0f);
    if (h > 180.0f) h -= 360.0f;
    s.HAngle = h;
}

// --- targets ------------------------------------------------------------------------------------

void DW_NavigationManager::SetTarget(const std::string& objectId) {
    // Search order: tag by name, waypoint by Ident, waypoint by uid, then the airport database.
    // Asking for the ident already held changes nothing, so the chosen runway end survives.
    NavigationHost& host = NavigationHost::Current();
    for (const auto& ref : TargetTags) {
        engine::Component* tag = ref.get();
        if (!tag || host.TagName(*tag) != objectId) continue;
        if (currentIdent_ != objectId) {
            SetTargetTag(tag);
            return;
        }
        break;
    }
    DW_WaypointPtr found;
    if (const auto* wps = host.WorldWaypoints()) {
        for (const DW_WaypointPtr& w : *wps)
            if (w && w->Ident == objectId) {
                found = w;
                break;
            }
        // A separate pass, so an Ident match anywhere in the list beats an earlier uid match.
        if (!found)
            for (const DW_WaypointPtr& w : *wps)
                if (w && w->uid == objectId) {
                    found = w;
                    break;
                }
    }
    if (!found) found = DW_Main::getAirport(objectId);
    if (currentIdent_ != objectId) SetWaypoint(found);
}

void DW_NavigationManager::SetTarget(const DW_NavigationTarget& target) {
    if (target.Waypoint) {
        SetWaypoint(target.Waypoint);
        return;
    }
    SetTarget(target.Ident);
    // Must follow SetTarget, because selecting a tag with markers resets the index to 0.
    ilsIndex_ = target.ILSIndex;
}

void DW_NavigationManager::SetTargetTag(engine::Component* tag) {
    currentWaypoint_ = nullptr;
    currentTargetTag_ = tag;
    ILSs.clear();
    // A null tag leaves the current ident in place, so the next timer run looks for that ident
    // again.
    if (!tag) return;
    currentIdent_ = NavigationHost::Current().TagName(*tag);
    for (DW_ILS* m : tag->gameObject().GetComponentsInChildren<DW_ILS>(true)) ILSs.emplace_back(m);
    // Markers of equal runwayOrder keep the order in which they were found.
    std::stable_sort(ILSs.begin(), ILSs.end(),
                     [](const engine::Ref<DW_ILS>& a, const engine::Ref<DW_ILS>& b) { return a->runwayOrder < b->runwayOrder; });
    if (!ILSs.empty()) ilsIndex_ = 0;
}

void DW_NavigationManager::SetWaypoint(DW_WaypointPtr waypoint) {
    currentWaypoint_ = waypoint;
    // Null drops only the waypoint; a selected tag and the ident stay.
    if (!waypoint) return;
    currentIdent_ = waypoint->isAirport() ? waypoint->Ident : waypoint->uid;
    NavigationHost& host = NavigationHost::Current();
    // A live tag of the same name is preferred to the record, as it can carry runway markers.
    for (const auto& ref : TargetTags)
        if (engine::Component* tag = ref.get(); tag && host.TagName(*tag) == waypoint->Ident) {
            SetTargetTag(tag);
            UpdateEvery();
            return;
        }
    // The old tag must go before UpdateEvery, which otherwise returns before filling the waypoint
    // state.
    currentTargetTag_ = nullptr;
    ILSs.clear();
    UpdateEvery();
}

// False means there is no further end. Three markers step 0, 1, 2 with true, then return to 0 with
// false, and NextTargetTag moves on.
bool DW_NavigationManager::NextILS() {
    if (ILSs.empty()) return false;
    if (ilsIndex_ < static_cast<int>(ILSs.size()) - 1) {
        ++ilsIndex_;
        return true;
    }
    ilsIndex_ = 0;
    return false;
}

void DW_NavigationManager::NextTargetTag() {
    if (NextILS()) return;
    NavigationHost& host = NavigationHost::Current();
    auto waypointAt = [&](std::size_t i) {
        engine::Component* t = TargetTags[i].get();
        return t && host.TagIsWaypoint(*t) ? t : nullptr;
    };
    const engine::Component* current = currentTargetTag_.get();
    for (std::size_t k = 0; current && k < TargetTags.size(); ++k) {
        if (TargetTags[k].get() != current) continue;
        // Searches onwards from the current tag; from the last one it starts again at 0.
        for (std::size_t i = k + 1 < TargetTags.size() ? k + 1 : 0; i < TargetTags.size(); ++i)
            if (engine::Component* t = waypointAt(i)) {
                SetTargetTag(t);
                return;
            }
        break;
    }
    // Covers the tags before the current one and the current one itself, so a sole waypoint tag is
    // selected again.
    for (std::size_t i = 0; i < TargetTags.size(); ++i)
        if (engine::Component* t = waypointAt(i)) {
            SetTargetTag(t);
            return;
        }
    SetTargetTag(nullptr);
}
