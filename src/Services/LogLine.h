#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

// Targeted readers of single JSON lines of the agents' logs. Each line is checked as strict JSON
// in full (a line cut short or otherwise broken reads as nothing), but only the few fields the
// usage counter needs are kept, so no document is built. Strings are kept as their raw text
// between the quotes.
namespace LogLine {

struct Claude {
    // message.usage input_tokens plus output_tokens (each 0 when missing or not an integer).
    qint64 tokens = 0;
    // The top-level "timestamp" when it is a string.
    std::optional<std::string_view> timestamp;
    // message.id and the top-level requestId, which name one reply of the model.
    std::optional<std::string_view> messageId;
    std::optional<std::string_view> requestId;
};

// A valid JSON object whose "message" is an object holding a "usage" object; nothing otherwise.
std::optional<Claude> claude(std::string_view line);

// Input plus output tokens of the shallowest object stored under "total_token_usage" (reached
// through objects only); nothing when the line is not a valid JSON object or holds none.
std::optional<qint64> codex(std::string_view line);

// The raw value after the first "timestamp":" of the line, up to the next double quote.
std::optional<std::string_view> timestampText(std::string_view line);

// The first place of `word` in `line`, as std::string_view::find gives it, found sixteen places
// at a time.
size_t find(std::string_view line, std::string_view word);

// Whether the bytes are well-formed UTF-8.
bool validUtf8(std::string_view bytes);

} // namespace LogLine
