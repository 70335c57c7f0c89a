#pragma once

#include "WireBus.h"

#include <optional>
#include <string>

// The adapter's snapshot ("get") taken over a WireBus, without Qt: the same players, the same
// choice and the same line as the Qt adapter prints, byte for byte. Where that adapter would
// need what this one lacks (a cover from the network or a data address, a value that Qt reads
// in a way of its own), or the bus fails, there is no answer and the Qt adapter takes over.
namespace QuickSnapshot {

// `shown` names the player the program shows, as "get --shown=ID" does; empty for none.
std::optional<std::string> take(WireBus& bus, std::string_view shown = {});

// Pieces of the line, kept apart for testing.
std::string jsonText(std::string_view text);
std::string jsonNumber(double value);
std::string base64(std::string_view bytes);
// The local path of a "file:" cover address; nothing when Qt's reading of it could differ.
std::optional<std::string> localPath(std::string_view url);

} // namespace QuickSnapshot
