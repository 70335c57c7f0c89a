#pragma once

#include <optional>

class QPainter;

// Whether a painter lays points on whole device pixels, as a copy of a picture made at device
// pixels must be laid to give the pixels of drawing in place.
namespace DevicePixels {

// The painter's scale to device pixels where it is plain (the same both ways, unturned) and
// shifts by whole pixels; none otherwise. Read from its transform, not its device: a widget
// rendered into a picture of another ratio paints at the picture's.
std::optional<double> scale(const QPainter& painter);

} // namespace DevicePixels
