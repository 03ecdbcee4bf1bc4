/*
 * Keeps the presentation in use and supplies the default behaviour: log the request, remember it,
 * and reach the radio through the active level. The slot is never left empty by Install, so
 * Current can be dereferenced at any time.
 */
#include "core/flight_presentation.h"

#include "cockpit/audio_radio.h"
#include "core/level.h"
#include "engine/base/log.h"

namespace {
// A function-local static is built on first use, so it is ready even for callers that run during
// static initialisation.
std::unique_ptr<FlightPresentation>& slot() {
    static std::unique_ptr<FlightPresentation> p = std::make_unique<FlightPresentation>();
    return p;
}
}  // namespace

void FlightPresentation::LoadView(const std::string& screen) {
    LOG_DEBUG("screen " << screen);
    lastScreen_ = screen;
}

void FlightPresentation::LoadViewImmediate(const std::string& screen) {
    LOG_DEBUG("screen " << screen << " (immediate)");
    lastScreen_ = screen;
}

void FlightPresentation::TerrainCompleted() {
    Level* level = Level::ActiveLevel.get();
    // The Started test keeps a later completion from opening the start screen over a running
    // mission.
    if (level && !level->Started) level->StartIntro();
}

void FlightPresentation::DisplayMessage(const std::string& text, float duration) {
    LOG_DEBUG("message '" << text << "' for " << duration << " s");
    lastMessage_ = text;
}

namespace {
AudioRadio* LevelRadio() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* gui = level ? level->Gui.get() : nullptr;
    return gui ? gui->GetComponentInChildren<AudioRadio>(true) : nullptr;
}
}  // namespace

void FlightPresentation::RadioAddAudioMessage(const std::string& clip) {
    if (AudioRadio* r = LevelRadio()) r->AddAudioMessage(clip);
}

void FlightPresentation::RadioAddOkMessage() {
    if (AudioRadio* r = LevelRadio()) r->AddAudioOkMessage();
}

void FlightPresentation::RadioStop() {
    if (AudioRadio* r = LevelRadio()) r->Stop();
}

FlightPresentation& FlightPresentation::Current() { return *slot(); }

// The previous presentation is destroyed here, so a reference obtained from Current must not be
// kept across this call.
void FlightPresentation::Install(std::unique_ptr<FlightPresentation> presentation) {
    slot() = presentation ? std::move(presentation) : std::make_unique<FlightPresentation>();
}
