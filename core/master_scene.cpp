// The parts of Master that look into the scene graph.
#include "core/master.h"

#include "core/level_weather.h"
#include "core/manager.h"
#include "core/music_player.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

void Master::SetMusicVolume() {
    // Flight scenes have no music player; nothing to do then.
    if (MusicPlayer* player = MusicPlayer::Current()) player->SetVolume(musicEnabled ? musicVolume : 0.0f);
}

engine::Transform* Master::FindGO(engine::Transform* container, const std::string& name) {
    if (!container) return nullptr;
    if (container->gameObject().name() == name) return container;
    for (engine::Transform* child : container->children())
        if (engine::Transform* found = FindGO(child, name)) return found;
    return nullptr;
}

engine::GameObject* Master::FindGO(engine::GameObject* container, const std::string& name) {
    if (!container) return nullptr;
    engine::Transform* t = FindGO(&container->transform(), name);
    return t ? &t->gameObject() : nullptr;
}

engine::Transform* Master::FindInChildrens(engine::Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (engine::Transform* child : parent->children())
        if (child->gameObject().name() == name) return child;
    return nullptr;
}

void Master::ReleaseInGameResources() {
    // Only the references go: the objects themselves went with their scenes. The terrain splat
    // caches, target marks and control panel join this list as their subsystems arrive.
    ReleaseFlightWeather();  // the world manager, the weather set and the sky
    Manager::instance.reset();
}
