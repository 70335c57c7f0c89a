#pragma once

#include <string_view>

// Whether `head`, the first bytes of a file, start an image: PNG, JPEG, GIF, WebP, BMP or TIFF.
// Free of Qt, so that the quick snapshot judges covers exactly as the stream does.
namespace ImageHead {

bool isImage(std::string_view head);

} // namespace ImageHead
