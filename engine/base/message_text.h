// Text read from files or the command line, made fit to show inside a message: control bytes and
// bytes that are not UTF-8 are escaped (\n, \t, \r, \\, \xNN) and the result is cut at whole
// characters to at most `maxBytes` plus "...", so one bad line can neither garble a terminal
// nor flood a log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

std::string MessageText(std::string_view text, std::size_t maxBytes = 48);

}  // namespace engine
