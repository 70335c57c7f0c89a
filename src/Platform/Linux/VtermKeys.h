#pragma once

#include <Qt>
#include <vterm.h>

#include <optional>

// How Qt's keys reach the terminal engine, which encodes them for the terminal's current modes.
namespace VtermKeys {

VTermModifier modifiers(Qt::KeyboardModifiers modifiers);
// The engine's key for a Qt key that is not plain text (cursor, editing, function and keypad
// keys); none for everything typed as a character.
std::optional<VTermKey> key(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace VtermKeys
