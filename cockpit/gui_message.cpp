/*
 * Types a message out over time, with an optional delay, a background and a bar that shrinks as
 * time runs out. DisplayMessage sets the timing and Begin resets the state and activates the
 * object; Update then advances the clock and Present copies the state to the widgets. The object's
 * active flag marks a message in progress, until the duration ends or Stop is called.
 */
#include "cockpit/gui_message.h"

#include <cmath>

#include "cockpit/cockpit_host.h"
#include "engine/base/culture.h"
#include "engine/scene/time.h"
#include "engine/ui/widget.h"

float GUIMessage::Now() { return engine::Time::realtimeSinceStartup(); }

void GUIMessage::Begin(const std::string& text) {
    timeElapsed = 0.0f;
    lastTime = Now();
    labelText.clear();
    backgroundVisible = false;
    if (barPresent) {
        barVisible = false;
        barWidth = kBarWidth;
    }
    gameObject().SetActive(true);
    // Wrapping the whole text first fixes the line breaks, so words do not jump to another line
    // while being typed.
    messageText = Label && !plain_ ? Label->Wrap(text) : text;
    Present();
}

void GUIMessage::Present() {
    if (Label && Label->text() != labelText) Label->setText(labelText);
    if (Background && !plain_ && Background->enabled() != backgroundVisible) Background->setEnabled(backgroundVisible);
    if (Bar && !plain_) {
        if (Bar->enabled() != (barPresent && barVisible)) Bar->setEnabled(barPresent && barVisible);
        Bar->setWidth(static_cast<float>(barWidth));
    }
}

void GUIMessage::DisplayMessage(const std::string& text, float d) {
    delay = 0.0f;
    duration = d > 0.0f ? d : kUntilStopped;
    Begin(text);
}

void GUIMessage::DisplayMessage(const std::string& text, float d, float wait) {
    delay = wait;
    // The duration includes the wait: d = 3 with wait = 2 shows text from second 2 and ends at
    // second 5.
    duration = d > 0.0f ? d + wait : kUntilStopped;
    Begin(text);
}

void GUIMessage::Stop() {
    labelText.clear();
    typingSoundPlaying = false;
    // Clears the widgets before the object goes inactive, so the old text is not left in the
    // label.
    Present();
    gameObject().SetActive(false);
}

// False during the delay, when isProcessingAMessage is already true.
bool GUIMessage::isShowing() const { return gameObject().activeInHierarchy() && timeElapsed >= delay; }

bool GUIMessage::isProcessingAMessage() const { return gameObject().activeInHierarchy(); }

namespace {

// The first `count` characters (UTF-8 sequences, not bytes) of `text`.
std::string FirstChars(const std::string& text, std::size_t count) {
    std::size_t i = 0, n = 0;
    while (i < text.size() && n < count) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, so a character is never cut in half; a stray
        // byte counts as one. A sequence broken off at the end can push i past the text, hence the
        // min below.
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        ++n;
    }
    return text.substr(0, std::min(i, text.size()));
}

std::size_t CharCount(const std::string& text) {
    std::size_t n = 0;
    // Skips UTF-8 continuation bytes, to count in the same unit as FirstChars.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void GUIMessage::Update() {
    const float now = Now();
    timeElapsed += now - lastTime;
    lastTime = now;
    if (timeElapsed < delay) return;
    if (timeElapsed >= duration) {
        labelText.clear();
        typingSoundPlaying = false;
        Present();
        gameObject().SetActive(false);
        return;
    }
    backgroundVisible = !plain_;
    if (barPresent) {
        barVisible = true;
        // An open-ended message keeps the full bar. Otherwise the delay is left out: with delay 2
        // and duration 5, the bar is at half width at 3.5 s.
        if (duration < kUntilStopped)
            barWidth = static_cast<int>(
                std::floor((1.0f - (timeElapsed - delay) / (duration - delay)) * static_cast<float>(kBarWidth)));
    }
    const std::size_t length = CharCount(messageText);
    const float typed = std::floor((timeElapsed - delay) * CharsPerSecond);
    std::size_t shown = typed <= 0.0f ? 0 : static_cast<std::size_t>(typed);
    if (shown < length) {
        // Pausing silences the typing sound, but the text goes on appearing.
        typingSoundPlaying = !CockpitHost::Current().Paused();
    } else {
        typingSoundPlaying = false;
        shown = length;
    }
    if (shown > 0) labelText = FirstChars(messageText, shown);
    Present();
}
