// Text from files and the command line as shown inside messages.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/message_text.h"

namespace {

TEST(MessageText, EscapesControlBytesAndCutsLongText) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string shown;
    };
    const Case cases[] = {
        {"gear", 48, "gear"},
        {"a\tb\r\nc\\d", 48, "a\\tb\\r\\nc\\\\d"},
        {std::string("\x1b[2J\x07\x7f", 6) + std::string(1, '\0'), 48, "\\x1b[2J\\x07\\x7f\\x00"},
        {"h\xc3\xb6he \xe9\xab\x98\xe5\xba\xa6", 48, "h\xc3\xb6he \xe9\xab\x98\xe5\xba\xa6"},  // UTF-8 kept
        {"\xff\xfe \xc3\x28 \xed\xa0\x80 \xc0\xaf", 48,                                      // not UTF-8
         "\\xff\\xfe \\xc3( \\xed\\xa0\\x80 \\xc0\\xaf"},
        {std::string(100, 'x'), 10, "xxxxxxxxxx..."},
        {"abcdefghi\xc3\xb6", 10, "abcdefghi..."},       // never half a character
        {"abcdefgh\x01", 10, "abcdefgh..."},             // never half an escape
        {std::string(1 << 20, '\0'), 48, "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00..."},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::MessageText(c.text, c.max), c.shown) << c.shown;
}

}  // namespace
