/*
 * Accepts a painter's combined device transform only when every test passes, comparing exactly.
 */
#include "Motion/DevicePixels.h"

#include <QPainter>

#include <cmath>

std::optional<double> DevicePixels::scale(const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    const double ratio = device.m11();
    // A shift of 0.5 fails, as does mirroring, where m11 is negative.
    if (device.type() > QTransform::TxScale || device.m22() != ratio || ratio <= 0
        || device.dx() != std::round(device.dx()) || device.dy() != std::round(device.dy()))
        return std::nullopt;
    return ratio;
}
