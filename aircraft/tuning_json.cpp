/*
 * Reads JSON text into a tree of TuningJson nodes by recursive descent. Parse hands the text to a
 * Parser, whose value() reads one value and calls itself for members and elements, all sharing the
 * offset i. A failure returns false up through every caller, and the first message recorded is the
 * one reported. After the outermost value only white space may follow.
 */
#include "aircraft/tuning_json.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

struct Parser {
    std::string_view s;
    std::size_t i = 0;
    std::string err;
    int depth = 0;

    void ws() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    // Keeps the first message, which names the place where parsing really stopped, and returns
    // false so that a caller can fail in one statement.
    bool fail(const char* what) {
        if (err.empty()) {
            std::ostringstream os;
            os << what << " at offset " << i;
            err = os.str();
        }
        return false;
    }
    // Moves the offset only on a match, so the literals can be tried one after another.
    bool lit(std::string_view w) {
        if (s.substr(i, w.size()) != w) return false;
        i += w.size();
        return true;
    }
    // Starts on the opening quote and ends just past the closing one. It appends to out, so
    // callers pass an empty string.
    bool str(std::string& out) {
        if (i >= s.size() || s[i] != '"') return fail("expected string");
        ++i;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c == '\\') {
                if (i >= s.size()) return fail("bad escape");
                char e = s[i++];
                switch (e) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'u': {  // data files are ASCII; keep code points below 0x80, replace the rest
                        if (i + 4 > s.size()) return fail("bad escape");
                        // Four hex digits become one character: 0041 gives A, 00e9 gives a
                        // question mark, and a surrogate pair gives two of them.
                        unsigned v = std::strtoul(std::string(s.substr(i, 4)).c_str(), nullptr, 16);
                        out += v < 0x80 ? static_cast<char>(v) : '?';
                        i += 4;
                        break;
                    }
                    // An escaped quote, backslash or slash stands for itself, and so does any
                    // other character not listed above.
                    default: out += e;
                }
            } else {
                out += c;
            }
        }
        if (i >= s.size()) return fail("unterminated string");
        ++i;
        return true;
    }
    bool value(TuningJson& v) {
        // Bounds the recursion so that deep input ends in an error and not in an exhausted stack:
        // 64 nested values pass, the 65th fails. Early failure returns leave the count raised,
        // which has no effect because the parse ends there.
        if (++depth > 64) return fail("nesting too deep");
        ws();
        if (i >= s.size()) return fail("unexpected end");
        char c = s[i];
        bool ok = true;
        if (c == '{') {
            v.kind = TuningJson::Kind::Object;
            ++i;
            ws();
            // The empty object is handled before the loop, which demands a key on each round; a
            // comma right before the closing brace is therefore an error.
            if (i < s.size() && s[i] == '}') { ++i; --depth; return true; }
            for (;;) {
                ws();
                std::string key;
                if (!str(key)) return false;
                ws();
                if (i >= s.size() || s[i] != ':') return fail("expected ':'");
                ++i;
                TuningJson child;
                if (!value(child)) return false;
                // A repeated key overwrites the earlier value, so the last one wins.
                v.fields[key] = std::move(child);
                ws();
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                if (i < s.size() && s[i] == '}') { ++i; break; }
                return fail("expected ',' or '}'");
            }
        } else if (c == '[') {
            v.kind = TuningJson::Kind::Array;
            ++i;
            ws();
            if (i < s.size() && s[i] == ']') { ++i; --depth; return true; }
            for (;;) {
                TuningJson child;
                if (!value(child)) return false;
                v.items.push_back(std::move(child));
                ws();
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                if (i < s.size() && s[i] == ']') { ++i; break; }
                return fail("expected ',' or ']'");
            }
        } else if (c == '"') {
            v.kind = TuningJson::Kind::String;
            ok = str(v.text);
        } else if (lit("true")) {
            v.kind = TuningJson::Kind::Bool;
            v.boolean = true;
        } else if (lit("false")) {
            v.kind = TuningJson::Kind::Bool;
        } else if (lit("null")) {
            v.kind = TuningJson::Kind::Null;
        } else {
            // strtod would accept locale forms and "inf"; take only the JSON number characters
            std::size_t start = i;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' ||
                                    s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
                ++i;
            if (start == i) return fail("unexpected character");
            std::string num(s.substr(start, i - start));
            char* end = nullptr;
            v.kind = TuningJson::Kind::Number;
            v.number = std::strtod(num.c_str(), &end);
            // strtod has to use up every collected character: for "1-2" it stops after the 1 and
            // the text is refused. Setting the offset back makes the message point at the start of
            // the number.
            if (end != num.c_str() + num.size()) { i = start; return fail("bad number"); }
        }
        --depth;
        return ok;
    }
};

}  // namespace

bool TuningJson::Parse(std::string_view src, TuningJson& out, std::string& error) {
    Parser p;
    p.s = src;
    // Starts from an empty node because value() appends to items and text, and relies on boolean
    // already being false when it reads "false".
    out = TuningJson{};
    // On failure out may hold the part read before the error, so its content counts only when the
    // result is true.
    if (!p.value(out)) { error = p.err; return false; }
    p.ws();
    if (p.i != src.size()) { error = "trailing text at offset " + std::to_string(p.i); return false; }
    return true;
}
