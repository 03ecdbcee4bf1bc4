/*
 * Plays queued clips through a single audio source that survives scene changes, fading between
 * requests. A request made while music plays only replaces the queue and starts a fade-out; Update
 * starts the new queue once the level reaches zero. `factor` is the current fade level and
 * `targetFactor` its direction, and Apply writes their effect to the source. Update is enabled
 * only while a fade runs or clips wait, so whatever starts either must enable the component and
 * reset `lasttime`.
 */
#include "frontend/menu_music.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cockpit/audio_radio.h"
#include "core/master.h"
#include "engine/audio/audio_source.h"
#include "engine/base/data_files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/math/mathf.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"

namespace {
constexpr float kFadeRate = 2.0f;   // per second: a full fade takes half a second
constexpr float kLongFrame = 0.4f;  // a stall or a scene load: no fade step
}  // namespace

const std::vector<std::string>& MenuMusic::ClipFiles() {
    // The order is the clip numbering that callers use: 0 is the menu intro and 3 the game-over
    // music.
    static const std::vector<std::string> files = {"audio/music/menu_intro.wav", "audio/music/menu.wav",
                                                   "audio/music/briefing.wav", "audio/music/gameover.wav"};
    return files;
}

std::shared_ptr<engine::AudioClip> MenuMusic::LoadClip(const std::string& relative) {
    std::shared_ptr<engine::AudioClip> clip = AudioRadio::LoadWav(relative, relative);
    if (!clip) LOG_WARN("music: " << relative << " missing or not a 16-bit PCM WAV; that clip stays silent");
    return clip;
}

MenuMusic& MenuMusic::Get() {
    // An instance already queued for destruction is passed over, as it would be gone shortly after
    // being returned.
    if (MenuMusic* m = instance.get(); m && !m->destroyQueued()) return *m;
    engine::GameObject* go = engine::GameObject::Find("MenuMusic");
    if (MenuMusic* m = go ? go->GetComponent<MenuMusic>() : nullptr) return *m;
    return *engine::GameObject::Create("MenuMusic")->AddComponent<MenuMusic>();
}

// Fade level and volume setting are kept apart so that a change of setting during a fade does not
// disturb it: level 0.5 at setting 0.8 gives 0.4.
float MenuMusic::SourceVolume() const { return factor * volume; }

void MenuMusic::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    Apply();
}

void MenuMusic::Awake() {
    instance = this;
    MusicPlayer::Register(this);
    // Get searches by this name, so the object must carry it even when it was created under
    // another.
    gameObject().setName("MenuMusic");
    engine::DontDestroyOnLoad(&gameObject());
    source_ = gameObject().GetComponent<engine::AudioSource>();
    if (!source_) source_ = gameObject().AddComponent<engine::AudioSource>();
    source_->playOnAwake = false;
    source_->loop = false;
    source_->spatialBlend = 0.0f;
    // A clip that fails to load is still added as null, so the numbers of the later clips do not
    // shift.
    if (AudioClips.empty())
        for (const std::string& f : ClipFiles()) AudioClips.push_back(LoadClip(f));
    // With music switched off the clips still run, at volume 0, so a later SetVolume makes them
    // audible without a new request.
    volume = Master::musicEnabled ? std::clamp(Master::musicVolume, 0.0f, 1.0f) : 0.0f;
    Apply();
    setEnabled(false);  // no per-frame work until something is asked
}

void MenuMusic::OnDestroy() {
    instance.ResetIf(this);
    MusicPlayer::Unregister(this);
}

// The first clip plays once and the second loops, because StartNext loops the last clip in the
// queue.
void MenuMusic::PlayClips(int first, int second) { Request({first, second}, false); }
void MenuMusic::PlayClip(int clip) { Request({clip}, false); }
void MenuMusic::RandomPlayClip(int clip) { Request({clip}, true); }

void MenuMusic::Stop() {
    // Emptied first: at the end of the fade-out, Update stops the source only if nothing is
    // waiting.
    playlist.clear();
    LOG_INFO("music: stop");
    if (Playing()) FadeOut();
}

bool MenuMusic::Playing() const { return source_ && source_->isPlaying(); }

void MenuMusic::Request(std::deque<int> clips, bool atRandom) {
    // Replaces what was waiting, so of several requests made during one fade-out only the last is
    // played.
    playlist = std::move(clips);
    random = atRandom;
    if (Playing())
        FadeOut();
    else
        Play();
}

void MenuMusic::FadeOut() {
    targetFactor = 0.0f;
    lasttime = engine::Time::realtimeSinceStartup();
    LOG_INFO("music: fade out");
    setEnabled(true);
}

void MenuMusic::Play() {
    targetFactor = 1.0f;
    // Zeroed before StartNext, which applies the volume before it starts the source, so the clip
    // begins silent.
    factor = 0.0f;
    StartNext(true);
    lasttime = engine::Time::realtimeSinceStartup();
    setEnabled(true);
}

void MenuMusic::StartNext(bool fadeIn) {
    if (playlist.empty() || !source_) return;
    const int clip = playlist.front();
    playlist.pop_front();
    // Checked after the pop, so it is true for the last clip: of {0, 1}, clip 0 plays once and
    // clip 1 loops.
    const bool loop = playlist.empty();
    source_->Stop();
    source_->loop = loop;
    // A number outside the list is treated like a clip that failed to load: the source stays
    // stopped.
    source_->clip = clip >= 0 && clip < static_cast<int>(AudioClips.size())
                        ? AudioClips[static_cast<std::size_t>(clip)]
                        : nullptr;
    if (!source_->clip) {
        LOG_WARN("music: clip " << clip << " missing; nothing plays");
        Apply();
        return;
    }
    if (random) source_->setTime(engine::Random::Range(0.0f, source_->clip->length()));
    Apply();
    source_->Play();
    LOG_INFO("music: clip " << clip << " (" << source_->clip->name() << ") " << (loop ? "loops" : "once")
                            << (fadeIn ? ", fade in" : ", no fade") << (random ? ", random start" : ""));
}

void MenuMusic::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    const float dt = now - lasttime;
    lasttime = now;
    // `lasttime` has already moved on, so a stall is dropped instead of added to the next step,
    // and the fade resumes where it was.
    if (dt >= kLongFrame) return;
    const float step = kFadeRate * dt;
    // The zero target is included so that a fade-out finishes even if its clip ends by itself on
    // the way.
    if (Playing() || targetFactor == 0.0f) {
        // Exact comparison works because MoveTowards lands on the target itself once the rest is
        // smaller than the step.
        if (factor == targetFactor) {
            if (factor == 1.0f) {
                // Keep watching while clips wait: a clip that does not loop ends by itself.
                if (playlist.empty()) setEnabled(false);
            } else if (!playlist.empty()) {
                // The old clip has faded out and a request waits; Play turns the target back to 1
                // and fades the new clip in.
                Play();
            } else {
                if (source_) source_->Stop();
                setEnabled(false);
            }
        } else {
            factor = engine::Mathf::MoveTowards(factor, targetFactor, step);
            if (factor == targetFactor) LOG_INFO("music: " << (factor == 1.0f ? "faded in" : "faded out"));
        }
    } else if (!playlist.empty()) {
        StartNext(false);  // a clip ended: the next follows at once
    } else if (factor >= 1.0f) {
        setEnabled(false);
    } else {
        // Nothing plays and nothing waits, as after a missing clip: the level runs up to 1, and
        // then the branch above switches Update off.
        factor = std::min(1.0f, factor + step);
    }
    Apply();
}

void MenuMusic::Apply() {
    if (source_) source_->volume = SourceVolume();
}
