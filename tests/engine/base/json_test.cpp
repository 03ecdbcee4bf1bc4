/*
 * Checks the helpers that read members of a parsed JSON document through one table, in which each
 * key is read as float, int, text and bool. A second test feeds them documents that aren't
 * objects.
 */
#include "engine/base/json.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::Json;

// Every reader helper gives its fallback for a missing member, a member of another type, and a
// number it cannot hold; nothing throws and nothing converts out of range.
TEST(JsonHelpersTest, WrongTypesAndOutOfRangeNumbersGiveTheFallback) {
    const Json doc = Json::parse(R"({"n": 12.75, "big": 1e53, "huge_int": 1e10, "neg": -3, "s": "text",
                                     "b": true, "null": null, "arr": [1], "obj": {}, "int_max": 2147483647})");
    struct Case {
        const char* key;
        float asFloat;
        int asInt;
        const char* asString;
        bool asBool;
    };
    // The fallback -1 is no value in the document, so it can't be mistaken for one. 12.75 loses
    // its fraction as an int; 1e10 fits a float but not an int, and 1e53 fits neither.
    const Case cases[] = {
        {"n", 12.75f, 12, "fb", false},      {"big", -1.0f, -1, "fb", false},
        {"huge_int", 1e10f, -1, "fb", false}, {"neg", -3.0f, -3, "fb", false},
        {"s", -1.0f, -1, "text", false},     {"b", -1.0f, -1, "fb", true},
        {"null", -1.0f, -1, "fb", false},    {"arr", -1.0f, -1, "fb", false},
        {"obj", -1.0f, -1, "fb", false},     {"missing", -1.0f, -1, "fb", false},
        {"int_max", 2147483647.0f, 2147483647, "fb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(engine::JsonFloat(doc, c.key, -1.0f), c.asFloat);
        EXPECT_EQ(engine::JsonInt(doc, c.key, -1), c.asInt);
        EXPECT_EQ(engine::JsonString(doc, c.key, "fb"), c.asString);
        EXPECT_EQ(engine::JsonBool(doc, c.key, false), c.asBool);
    }
    // ranges of the caller's own
    EXPECT_EQ(engine::JsonFloat(doc, "n", 1.0f, 0.0f, 10.0f), 1.0f);
    // A value outside the caller's range gives the fallback and isn't clamped: -3 in 0 to 100
    // gives 7, not 0.
    EXPECT_EQ(engine::JsonInt(doc, "neg", 7, 0, 100), 7);
    EXPECT_FALSE(engine::JsonNumberIn(doc, "n", 13.0, 20.0));
    // Both ends belong to the range.
    EXPECT_EQ(engine::JsonNumberIn(doc, "n", 12.75, 12.75), 12.75);
}

TEST(JsonHelpersTest, AnythingButAnObjectHasNoMembers) {
    // The string "size" equals the key asked for, yet it is no member.
    for (const char* text : {"[1, 2]", "3", "\"size\"", "null", "true"}) {
        const Json doc = Json::parse(text);
        EXPECT_EQ(engine::JsonMember(doc, "size"), nullptr) << text;
        EXPECT_EQ(engine::JsonInt(doc, "size", 257), 257) << text;
        EXPECT_EQ(engine::JsonString(doc, "size", "x"), "x") << text;
    }
}

}  // namespace
