#pragma once

#include "Model/Choices.h"

#include <QBrush>
#include <QRectF>

class QPainter;

// The miniatures of the appearance page's choice cards, drawn on the shared violet backdrop.
namespace StylePreviews {

// The backdrop: violet, lighter towards the bottom-trailing corner of `box`.
QBrush wallpaper(const QRectF& box);
// The island's fill opacity in the glass style at a glass level (0.75 at 0, 0.25 at 1).
double glassOpacity(double level);
// An island style: the outline with a cover, text lines and two buttons inside.
void island(QPainter& painter, const QRectF& box, bool glass, double level);
// A menu style: a small island and the menu pill under it (kept in place but unseen for the
// in-island style, so every card's island sits at the same height).
void menu(QPainter& painter, const QRectF& box, MenuStyle style);

} // namespace StylePreviews
