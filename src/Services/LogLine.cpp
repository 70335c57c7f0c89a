#include "Services/LogLine.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace {

constexpr int maxDepth = 512;
constexpr quint64 ones = 0x0101010101010101ull;
constexpr quint64 highs = 0x8080808080808080ull;

quint64 zeroByte(quint64 word) { return (word - ones) & ~word & highs; }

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
            // Eight bytes at a time past plain text: no quote, backslash or control character.
            while (end_ - p_ >= 8) {
                quint64 word;
                std::memcpy(&word, p_, 8);
                const quint64 special = zeroByte(word ^ (ones * '"')) | zeroByte(word ^ (ones * '\\'))
                    | ((word - ones * 0x20) & ~word & highs);
                if (special)
                    break;
                p_ += 8;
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
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                const unsigned digit = unsigned(*p_ - '0');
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

std::optional<std::string_view> LogLine::timestampText(std::string_view line)
{
    static constexpr std::string_view key = "\"timestamp\":\"";
    const size_t at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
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
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (!(word & highs)) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned int code;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        p += more + 1;
    }
    return true;
}
