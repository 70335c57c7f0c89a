#pragma once

#include <QString>

#include <optional>

// The demo mode, switched on by the environment variable QUILLMERE_SHOWCASE naming the folder
// its pictures go to.
namespace Showcase {

// Read once, on first use; an empty value counts as set.
const std::optional<QString>& folder();

} // namespace Showcase
