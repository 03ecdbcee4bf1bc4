/*
 * Builds messages from localisation keys. The short factories only choose defaults and all end in
 * the eight-argument one, which fetches the text, settles the duration and fills the fields. The
 * expression is stored as a sprite name, not as the enum value.
 */
#include "core/text_message_entity.h"

#include "engine/base/culture.h"
#include "engine/base/localization.h"

namespace {

// Text and automatic duration of a key; an empty key gives an empty text shown for 6 s.
void Localize(const std::string& key, std::string& text, float& duration) {
    if (key.empty()) {
        text.clear();
        duration = 6.0f;
        return;
    }
    text = engine::Localization::Get(key);
    // Only whole twenties of UTF-16 units count: 59 units give 2 + 3 = 5 s, 60 give 6 s.
    duration = static_cast<float>(engine::Utf16Length(text) / 20) + 3.0f;
}

}  // namespace

TextMessageEntityPtr TextMessageEntity::CreateLocalized(const std::string& key, Expression expression,
                                                        MessageUrgency urgency, float delay, float duration,
                                                        bool hideAtEnd, const std::string& evidenceTargetName,
                                                        const std::string& evidenceVerb) {
    auto m = std::make_shared<TextMessageEntity>();
    float automatic = 6.0f;
    Localize(key, m->text, automatic);
    // Exactly -1 asks for the automatic time; every other value, zero included, is kept as given.
    m->duration = duration == -1.0f ? automatic : duration;
    m->delay = delay;
    m->expression = getSpriteNameFromExpression(expression);
    m->urgency = urgency;
    m->hideAtEnd = hideAtEnd;
    m->evidenceTargetName = evidenceTargetName;
    m->evidenceVerb = evidenceVerb;
    return m;
}

TextMessageEntityPtr TextMessageEntity::CreateLocalized(const std::string& key) {
    // With the key alone, the message waits 1 s and its duration follows the text's length.
    return CreateLocalized(key, Expression::Normal1, MessageUrgency::Normal, 1.0f, -1.0f, false, "", "");
}

TextMessageEntityPtr TextMessageEntity::CreateLocalized(const std::string& key, float delay, float duration) {
    return CreateLocalized(key, Expression::Normal1, MessageUrgency::Normal, delay, duration, false, "", "");
}

TextMessageEntityPtr TextMessageEntity::CreateLocalized(const std::string& key, float delay, float duration,
                                                        const std::string& evidenceTargetName,
                                                        const std::string& evidenceVerb) {
    return CreateLocalized(key, Expression::Normal1, MessageUrgency::Normal, delay, duration, false,
                           evidenceTargetName, evidenceVerb);
}

TextMessageEntityPtr TextMessageEntity::CreateLocalized(const std::string& key,
                                                        const std::string& evidenceTargetName,
                                                        const std::string& evidenceVerb) {
    // Unlike the other short forms, this one shows at once and for a fixed 6 s, however long the
    // text is.
    return CreateLocalized(key, Expression::Normal1, MessageUrgency::Normal, 0.0f, 6.0f, false,
                           evidenceTargetName, evidenceVerb);
}

std::string TextMessageEntity::getSpriteNameFromExpression(Expression expression) {
    static const char* const names[] = {"co_normal1", "co_normal2", "co_warn1", "co_warn2",
                                        "co_relax",   "co_nervous", "empty"};
    const int i = static_cast<int>(expression);
    // The table's order must follow the enum's values. Anything outside 0 to 5 takes the last
    // entry, "empty", instead of reading past the array.
    return names[(i >= 0 && i < 6) ? i : 6];
}
