/*
 * Adjusts scenery objects: removal after a delay, resting on the ground, reduction by quality
 * level, resizing of particle systems and playing a random clip. The components work apart from
 * each other. Levelling and the quality choice begin when the object starts, the delay counts in
 * fixed steps, and scaling and music wait for a caller.
 */
#include "terrain/scenery_effects.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "terrain/scenery_host.h"

void TimeDestroyer::FixedUpdate() {
    // The test comes before the subtraction: at steps of 0.02 a `Delay` of 0.04 ends on the third
    // step. `requested_` keeps the event from firing again should another step come before the
    // object is gone.
    if (Delay <= 0.0f && !requested_) {
        requested_ = true;
        engine::Destroy(&gameObject());
        Destroyed.Execute();
    }
    Delay -= engine::Time::fixedDeltaTime();
}

void AutoLevel::Start() {
    StartCoroutine([](AutoLevel* self) -> engine::Routine {
        co_await engine::WaitForSeconds{0.2f};
        self->LevelNow();
        co_await engine::WaitForSeconds{3.0f};
        self->LevelNow();
    }(this));
}

bool AutoLevel::LevelNow() {
    engine::Vector3 p = transform().position();
    engine::RaycastHit hit;
    // The ray runs from height 10000 down to -10000. On a miss the object keeps its place; ground
    // at -35 puts it at 0.
    if (!engine::Physics::Raycast(engine::Vector3(p.x, 10000.0f, p.z), engine::Vector3(0.0f, -1.0f, 0.0f), 20000.0f,
                                  kGroundMask, hit))
        return false;
    p.y = std::max(0.0f, hit.point.y);
    transform().setPosition(p);
    return true;
}

void QualitySetDestroy::Start() {
    if (SceneryHost::Get().GlobalQualityLevel() >= DestroyIfQualityGlobalLevelUnder) return;
    engine::MeshRenderer* r = gameObject().GetComponent<engine::MeshRenderer>();
    switch (disableMode) {
        case QualitySetDisableMode::ActiveFalse: gameObject().SetActive(false); break;
        case QualitySetDisableMode::MeshRender:
            if (r) r->setEnabled(false);
            break;
        case QualitySetDisableMode::Destroy: engine::Destroy(&gameObject()); break;
        case QualitySetDisableMode::Material:
            if (r) r->material = lowerMaterial;
            break;
    }
}

void Scale::UpdateScale() {
    if (firstUpdate_) {
        remembered_.clear();
        // A null entry still stores a placeholder so that both lists keep the same indices.
        // Entries appended after the first call have no remembered values and are left alone.
        for (engine::ParticleSystem* ps : particleSistems)
            remembered_.push_back(ps ? Remembered{ps->startSize, ps->startSpeed, ps->simulationSpeed}
                                     : Remembered{0.0f, 0.0f, 1.0f});
        firstUpdate_ = false;
    }
    // Always from the remembered values: a second call with the same scale changes nothing.
    for (std::size_t i = 0; i < particleSistems.size() && i < remembered_.size(); ++i) {
        engine::ParticleSystem* ps = particleSistems[i];
        if (!ps) continue;
        ps->startSize = scale * remembered_[i].size;
        ps->startSpeed = remembered_[i].speed;
        ps->simulationSpeed = scale * remembered_[i].simulationSpeed;
    }
}

void RandomMusic::Play() {
    audioSource_ = gameObject().GetComponent<engine::AudioSource>();
    if (ClipResources.empty()) return;
    // The upper end is left out: three clips give 0 to 2.
    PlayClip(engine::Random::Range(0, static_cast<int>(ClipResources.size())));
}

void RandomMusic::PlayClip(int clip) {
    if (clip < 0 || clip >= static_cast<int>(ClipResources.size())) {
        LOG_WARN("RandomMusic on '" << name() << "': no clip " << clip);
        return;
    }
    // Stored before the source is looked up, so `index` names the chosen clip even when there is
    // no source to play it.
    index = clip;
    if (!audioSource_) audioSource_ = gameObject().GetComponent<engine::AudioSource>();
    if (!audioSource_) {
        LOG_WARN("RandomMusic on '" << name() << "': no audio source");
        return;
    }
    audioSource_->clip = engine::SynthClip(ClipResources[static_cast<std::size_t>(clip)]);
    audioSource_->Play();
}
