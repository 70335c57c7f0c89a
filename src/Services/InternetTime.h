#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

// Strict RFC 3339 date-times, as the agents' logs write them: 2025-03-14T09:26:53.589Z or
// 2025-03-14T09:26:53+01:00. The two readers stay apart: one requires the fraction of a second,
// the other forbids it.
namespace InternetTime {

enum class Fraction { required, forbidden };

// Milliseconds since the epoch; nothing when the text is not such a date-time in full.
std::optional<qint64> read(std::string_view text, Fraction fraction);

} // namespace InternetTime
