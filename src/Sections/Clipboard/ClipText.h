#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Outside text (what was copied, file names) drawn as plain text: wrapped into at most `lines`
// lines inside `box`, the last line cut with an ellipsis at `elide`.
namespace ClipText {

// Returns the height used.
double draw(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
    int lines, Qt::TextElideMode elide = Qt::ElideRight, double lineSpacing = 0);

}
