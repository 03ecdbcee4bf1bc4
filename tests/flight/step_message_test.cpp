// Step messages: automatic duration by the text's UTF-16 length, the factories' delays, and a
// step whose message is empty counting as displayed at once.
#include <gtest/gtest.h>

#include "core/level_step.h"
#include "core/text_message_entity.h"
#include "flight_fixture.h"

namespace {

std::string Repeat(const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

TEST(StepMessage, AutomaticDurationCountsUtf16Units) {
    struct Case {
        std::string key;  // not in the table: the text is the key itself
        float duration;
    };
    const Case cases[] = {
        {Repeat("a", 19), 3}, {Repeat("a", 45), 5}, {Repeat("a", 59), 5}, {Repeat("a", 60), 6},
        {Repeat("\xC3\xA8", 59), 5},          // 59 letters of two bytes each: still 59 units
        {Repeat("\xF0\x9F\x9B\xA9", 30), 6},  // 30 characters outside the basic plane: 60 units
        {"", 6},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TextMessageEntity::CreateLocalized(c.key)->duration, c.duration) << c.key;
}

TEST(StepMessage, FactoriesSetDelayDurationAndEvidence) {
    auto plain = TextMessageEntity::CreateLocalized("k");
    EXPECT_FLOAT_EQ(plain->delay, 1.0f);
    EXPECT_FALSE(plain->hideAtEnd);
    auto evidence = TextMessageEntity::CreateLocalized("k", "Gear", "down");
    EXPECT_FLOAT_EQ(evidence->delay, 0.0f);
    EXPECT_FLOAT_EQ(evidence->duration, 6.0f);
    EXPECT_EQ(evidence->evidenceTargetName, "Gear");
    EXPECT_EQ(evidence->evidenceVerb, "down");
    EXPECT_FLOAT_EQ(TextMessageEntity::CreateLocalized("k", 2.0f, 9.0f)->duration, 9.0f);
    EXPECT_FLOAT_EQ(TextMessageEntity::CreateLocalized(Repeat("a", 40), 2.0f, -1.0f)->duration, 5.0f);
}

TEST(StepMessage, EmptyMessageIsDisplayedAtTheFirstUpdate) {
    LevelStep empty(TextMessageEntity::CreateLocalized(""));
    empty.UpdateStep();
    EXPECT_TRUE(empty.Displayed);
    LevelStep none;  // no message: waits until the panel shows one
    none.UpdateStep();
    EXPECT_FALSE(none.Displayed);
}

}  // namespace
