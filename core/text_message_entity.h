// One briefing or radio message of an objective step: localised text, how long it shows, when it
// shows, and which on-screen control it points at.
#pragma once

#include <memory>
#include <string>

class TextMessageEntity {
public:
    enum class Expression { Normal1 = 0, Normal2 = 1, Warn1 = 2, Warn2 = 3, Relax = 4, Nervous = 5 };
    enum class MessageUrgency { Normal = 0, Moderate = 1, Priority = 2 };

    std::string text;
    float duration = 6.0f;
    float delay = 0.0f;
    std::string expression;
    MessageUrgency urgency = MessageUrgency::Normal;
    bool hideAtEnd = true;
    std::string evidenceVerb;
    std::string evidenceTargetName;

    static inline const std::string DefaultExpression = "co_normal1";

    // Every factory looks the key up in the localisation table; a duration of -1 means automatic
    // (whole part of the text length / 20, plus 3 s).
    static std::shared_ptr<TextMessageEntity> CreateLocalized(const std::string& key, Expression expression,
                                                              MessageUrgency urgency, float delay, float duration,
                                                              bool hideAtEnd, const std::string& evidenceTargetName,
                                                              const std::string& evidenceVerb);
    static std::shared_ptr<TextMessageEntity> CreateLocalized(const std::string& key);
    static std::shared_ptr<TextMessageEntity> CreateLocalized(const std::string& key, float delay, float duration);
    static std::shared_ptr<TextMessageEntity> CreateLocalized(const std::string& key, float delay, float duration,
                                                              const std::string& evidenceTargetName,
                                                              const std::string& evidenceVerb);
    static std::shared_ptr<TextMessageEntity> CreateLocalized(const std::string& key,
                                                              const std::string& evidenceTargetName,
                                                              const std::string& evidenceVerb);

    static std::string getSpriteNameFromExpression(Expression expression);
};

using TextMessageEntityPtr = std::shared_ptr<TextMessageEntity>;
