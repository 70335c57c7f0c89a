#pragma once

#include <QRectF>

class QPainter;

// The section menu drawn inside the island, in miniature: the Home chip, music and calendar,
// then the tray and settings symbols pushed to the trailing edge of the width it is given.
namespace InsidePreview {

inline constexpr double height = 10;
void paint(QPainter& painter, const QRectF& box);

}
