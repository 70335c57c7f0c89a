/*
 * Pulls token counts, identifiers and timestamps out of single JSON lines in one forward pass. A
 * Reader walks the caller's text; claude and codex hand its object() a lambda that picks, key by
 * key, whether a value is kept or skipped, so what is skipped is checked as well. A false from any
 * step ends the walk and the line yields nothing. The plain byte scans, find and validUtf8, do
 * without the Reader and share its sixteen-byte helpers. The views handed back point into the
 * caller's line, which must outlive them.
 */
#include "Services/LogLine.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <limits>

namespace {

// Objects and arrays are read by recursion, so the nesting a line may ask for has to be bounded or
// it could exhaust the stack. The outermost object has depth 0; skip, object and array refuse a
// depth above this one, and the whole line then fails.
constexpr int maxDepth = 512;

// Sixteen bytes at a time, in the compiler's portable vectors (SSE2 on x86-64, NEON on ARM):
// logs are long stretches of plain text between the few bytes that matter.
using Block = unsigned char __attribute__((vector_size(16)));
// What comparing two blocks gives: each byte all ones where it holds, zero elsewhere.
using Mask = signed char __attribute__((vector_size(16)));

Block load(const unsigned char* p)
{
    Block block;
    std::memcpy(&block, p, sizeof block);
    return block;
}

// The place of the first byte set in `mask`; 16 when none is.
int firstSet(Mask mask)
{
    quint64 halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    for (int half = 0; half < 2; ++half) {
        if (halves[half]) {
            // The first byte in memory is the lowest of the integer on little-endian machines and
            // the highest on others, hence the two counts. If byte 10 is the first one set, the
            // second half has 16 trailing zero bits, giving 8 + 16 / 8 = 10. Both builtins are
            // undefined for zero, which the test above rules out.
            const int bit = std::endian::native == std::endian::little ? __builtin_ctzll(halves[half]) : __builtin_clzll(halves[half]);
            return half * 8 + bit / 8;
        }
    }
    return 16;
}

// A cursor that only moves forward: a method that returns false may leave it inside a value, so
// the failure has to be passed up, not retried.
class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool atEnd()
    {
        space();
        return p_ == end_;
    }

    void space()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }

    bool peek(char c)
    {
        space();
        return p_ < end_ && *p_ == c;
    }

    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++p_;
        return true;
    }

    // A string at the current place, its raw content in `raw`.
    bool string(std::string_view& raw)
    {
        if (!take('"'))
            return false;
        const char* start = p_;
        for (;;) {
            // Past plain text: no quote, backslash or control character.
            while (end_ - p_ >= 16) {
                const Block block = load(reinterpret_cast<const unsigned char*>(p_));
                // The bytes are unsigned, so those of multi-byte UTF-8 compare above 0x20 and pass
                // as plain text. The code below handles the byte that stopped the block, and goes
                // byte by byte once fewer than sixteen are left.
                const int at = firstSet((block == '"') | (block == '\\') | (block < 0x20));
                p_ += at;
                if (at < 16)
                    break;
            }
            if (p_ == end_)
                return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                raw = std::string_view(start, size_t(p_ - start));
                ++p_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++p_ == end_)
                    return false;
                switch (*p_) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    ++p_;
                    break;
                case 'u':
                    for (int i = 1; i <= 4; ++i) {
                        if (p_ + i >= end_ || !std::isxdigit(static_cast<unsigned char>(p_[i])))
                            return false;
                    }
                    p_ += 5;
                    break;
                default:
                    return false;
                }
                continue;
            }
            ++p_;
        }
    }

    // A number; `integer` holds it when it is a whole number without fraction or exponent that
    // fits 64 bits.
    bool number(std::optional<qint64>& integer)
    {
        space();
        integer.reset();
        const char* start = p_;
        bool negative = false;
        if (p_ < end_ && *p_ == '-') {
            negative = true;
            ++p_;
        }
        if (p_ == end_ || *p_ < '0' || *p_ > '9')
            return false;
        quint64 value = 0;
        bool fits = true;
        // A leading zero must stand alone. For 012 the cursor stops at the 1, and the caller,
        // expecting a comma or a closing bracket there, rejects the line.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                const unsigned digit = unsigned(*p_ - '0');
                // Tests for overflow before multiplying. With value 1844674407370955161 a digit 5
                // still gives the largest 64-bit number, while for 6 the right side drops to
                // 1844674407370955160 and fits turns false. The remaining digits are still
                // consumed, since the number is valid JSON even when too large to keep.
                if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
                    fits = false;
                else
                    value = value * 10 + digit;
                ++p_;
            }
        }
        bool whole = true;
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            if (++p_ == end_ || *p_ < '0' || *p_ > '9')
                return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || *p_ < '0' || *p_ > '9')
                return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        }
        // The negative side reaches one further: -9223372036854775808 is kept, the same digits
        // without the sign are not. The negation is done on the unsigned value, where it wraps
        // instead of overflowing.
        const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
        if (whole && fits && value <= limit)
            integer = negative ? qint64(0 - value) : qint64(value);
        (void)start;
        return true;
    }

    bool literal(const char* word)
    {
        const size_t length = std::strlen(word);
        if (size_t(end_ - p_) < length || std::memcmp(p_, word, length) != 0)
            return false;
        p_ += length;
        return true;
    }

    // Any value, checked and passed over.
    bool skip(int depth)
    {
        if (depth > maxDepth)
            return false;
        space();
        if (p_ == end_)
            return false;
        switch (*p_) {
        case '{':
            return object(depth, [&](std::string_view) { return skip(depth + 1); });
        case '[':
            return array(depth);
        case '"': {
            std::string_view ignored;
            return string(ignored);
        }
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default: {
            std::optional<qint64> ignored;
            return number(ignored);
        }
        }
    }

    // An object; `member(key)` reads each value.
    template <typename Member>
    bool object(int depth, Member&& member)
    {
        // member must read exactly one value, for a comma or the closing brace is looked for right
        // after it. A repeated key is passed on each time, in order. After a comma another key is
        // required, so {"a":1,} fails.
        if (depth > maxDepth || !take('{'))
            return false;
        if (take('}'))
            return true;
        for (;;) {
            std::string_view key;
            if (!string(key) || !take(':') || !member(key))
                return false;
            if (take(','))
                continue;
            return take('}');
        }
    }

    bool array(int depth)
    {
        if (depth > maxDepth || !take('['))
            return false;
        if (take(']'))
            return true;
        for (;;) {
            if (!skip(depth + 1))
                return false;
            if (take(','))
                continue;
            return take(']');
        }
    }

    // An integer member value: kept when it is one, passed over otherwise.
    bool integerOr(int depth, std::optional<qint64>& into)
    {
        // Emptied first, so with a repeated key the last value decides, even when it is of another
        // type. A value of 1.5 also leaves it empty, yet counts as a success.
        into.reset();
        space();
        if (p_ < end_ && (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')))
            return number(into);
        return skip(depth);
    }

    bool stringOr(int depth, std::optional<std::string_view>& into)
    {
        into.reset();
        if (peek('"')) {
            std::string_view raw;
            if (!string(raw))
                return false;
            into = raw;
            return true;
        }
        return skip(depth);
    }

private:
    const char* p_;
    const char* end_;
};

struct Tokens {
    std::optional<qint64> input;
    std::optional<qint64> output;
    qint64 sum() const { return input.value_or(0) + output.value_or(0); }
};

bool readTokens(Reader& reader, int depth, Tokens& tokens)
{
    return reader.object(depth, [&](std::string_view key) {
        if (key == "input_tokens")
            return reader.integerOr(depth + 1, tokens.input);
        if (key == "output_tokens")
            return reader.integerOr(depth + 1, tokens.output);
        return reader.skip(depth + 1);
    });
}

// Walks down through nested objects and keeps the sum found nearest the top; depth is that of the
// object holding the key. In {"a":{"total_token_usage":X},"total_token_usage":Y} X is taken at
// depth 1, then replaced by Y at depth 0. At equal depth the first stays. The initial bestDepth
// means that none was found.
struct CodexSearch {
    Reader& reader;
    int bestDepth = std::numeric_limits<int>::max();
    qint64 best = 0;

    bool object(int depth)
    {
        return reader.object(depth, [&](std::string_view key) {
            if (!reader.peek('{'))
                return reader.skip(depth + 1);
            if (key == "total_token_usage" && depth < bestDepth) {
                Tokens tokens;
                if (!readTokens(reader, depth + 1, tokens))
                    return false;
                bestDepth = depth;
                best = tokens.sum();
                return true;
            }
            return object(depth + 1);
        });
    }
};

} // namespace

std::optional<LogLine::Claude> LogLine::claude(std::string_view line)
{
    Reader reader(line);
    Claude found;
    bool usage = false;
    Tokens tokens;
    const bool valid = reader.object(0, [&](std::string_view key) {
        if (key == "timestamp")
            return reader.stringOr(1, found.timestamp);
        if (key == "requestId")
            return reader.stringOr(1, found.requestId);
        if (key != "message")
            return reader.skip(1);
        // With a repeated message the last one decides, so what an earlier one left is discarded
        // before the new value is looked at.
        usage = false;
        found.messageId.reset();
        if (!reader.peek('{'))
            return reader.skip(1);
        return reader.object(1, [&](std::string_view inner) {
            if (inner == "id")
                return reader.stringOr(2, found.messageId);
            if (inner != "usage")
                return reader.skip(2);
            usage = reader.peek('{');
            tokens = {};
            return usage ? readTokens(reader, 2, tokens) : reader.skip(2);
        });
    });
    if (!valid || !reader.atEnd() || !usage)
        return std::nullopt;
    found.tokens = tokens.sum();
    return found;
}

std::optional<qint64> LogLine::codex(std::string_view line)
{
    Reader reader(line);
    CodexSearch search{reader};
    if (!search.object(0) || !reader.atEnd() || search.bestDepth == std::numeric_limits<int>::max())
        return std::nullopt;
    return search.best;
}

// Tests sixteen starting places at once by two bytes of the word, then compares in full where both
// match. For the thirteen bytes of "timestamp":" these are the t at 1 and the colon at 11, so
// inner is 10.
size_t LogLine::find(std::string_view line, std::string_view word)
{
    if (word.size() < 3 || line.size() < word.size() + 64)
        return line.find(word);
    // A place is a candidate where the word's second and last-but-one bytes both stand: in JSON
    // that is rare, where its first byte, a quote, is everywhere.
    const size_t inner = word.size() - 3;
    const auto* text = reinterpret_cast<const unsigned char*>(line.data());
    // The last place the word can start; the length test above keeps it from going below zero.
    // Blocks are taken while all 64 starting places are at or before it, which also keeps the
    // furthest load inside the line.
    const size_t last = line.size() - word.size();
    const Block second = Block{} + static_cast<unsigned char>(word[1]);
    const Block nearEnd = Block{} + static_cast<unsigned char>(word[word.size() - 2]);
    const auto candidates = [&](size_t at) { return (load(text + at + 1) == second) & (load(text + at + 1 + inner) == nearEnd); };
    const auto match = [&](size_t at) { return std::memcmp(line.data() + at, word.data(), word.size()) == 0; };
    size_t at = 0;
    // Four blocks at a time while no candidate shows, which is nearly always.
    for (; at + 64 <= last + 1; at += 64) {
        if (firstSet(candidates(at) | candidates(at + 16) | candidates(at + 32) | candidates(at + 48)) == 16)
            continue;
        for (size_t block = at; block < at + 64; block += 16) {
            Mask found = candidates(block);
            for (int k = firstSet(found); k < 16; k = firstSet(found)) {
                if (match(block + size_t(k)))
                    return block + size_t(k);
                found[k] = 0;
            }
        }
    }
    for (; at <= last; ++at)
        if (match(at))
            return at;
    return std::string_view::npos;
}

std::optional<std::string_view> LogLine::timestampText(std::string_view line)
{
    static constexpr std::string_view key = "\"timestamp\":\"";
    const size_t at = find(line, key);
    if (at == std::string_view::npos)
        return std::nullopt;
    // The key ends with the value's opening quote, so the value starts right behind it. This is a
    // plain text search: a space after the colon prevents a match.
    const size_t start = at + key.size();
    const size_t end = line.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return line.substr(start, end - start);
}

bool LogLine::validUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (end - p >= 64 && firstSet((load(p) | load(p + 16) | load(p + 32) | load(p + 48)) >= 0x80) == 16) {
            p += 64;
            continue;
        }
        if (end - p >= 16) {
            const int at = firstSet(load(p) >= 0x80);
            p += at;
            if (at == 16)
                continue;
        } else if (*p < 0x80) {
            ++p;
            continue;
        }
        // A run of sequences (a word of Cyrillic, a line of box drawing), each checked by the
        // table of well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
        do {
            const unsigned char c = *p;
            // The second byte has a narrower range after four lead bytes: E0 80 would be an
            // overlong form, ED A0 a surrogate, F0 80 overlong and F4 90 past the last code point.
            // The length test stands before the tail calls, so no byte past the end is read.
            const auto tail = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) {
                return p[i] >= low && p[i] <= high;
            };
            if (c >= 0xC2 && c <= 0xDF) {
                if (end - p < 2 || !tail(1))
                    return false;
                p += 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                if (end - p < 3 || !tail(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) || !tail(2))
                    return false;
                p += 3;
            } else if (c >= 0xF0 && c <= 0xF4) {
                if (end - p < 4 || !tail(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) || !tail(2) || !tail(3))
                    return false;
                p += 4;
            } else {
                // Reached by a stray continuation byte, by C0 and C1, which could only begin
                // overlong forms, and by F5 upwards.
                return false;
            }
        } while (p < end && *p >= 0x80);
    }
    return true;
}
