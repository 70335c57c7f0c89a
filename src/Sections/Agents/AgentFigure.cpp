/*
 * Builds a ten-by-ten character grid for the pose and fills one square for each mark that is not a
 * dot. The pose picks the two foot rows under a fixed body, the kind and sleep state pick the
 * colour, and cellRect places each square. Nothing is kept between calls, so the caller supplies
 * the step.
 */
#include "Sections/Agents/AgentFigure.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QStringList AgentFigure::rows(bool asleep, int step)
{
    static const QStringList body{
        "..XXXXXX..", ".XXXXXXXX.", "XXXXXXXXXX", "XXEEXXEEXX",
        "XXEEXXEEXX", "XXXXXXXXXX", "XXXXXXXXXX", ".XXXXXXXX.",
    };
    // Asleep; awake on an even step; awake on an odd step.
    static const QStringList feet[3] = {
        {".XX....XX.", ".XX....XX."},
        {"..XX..XX..", ".XX....XX."},
        {".XX....XX.", "..XX..XX.."},
    };
    // Adding 2 before the second remainder keeps negative steps in range: -1 gives 1, hence entry
    // 2, the odd pose.
    const int entry = asleep ? 0 : (step % 2 + 2) % 2 + 1;
    return body + feet[entry];
}

double AgentFigure::cell(double size) { return std::floor(size / 10); }

QRectF AgentFigure::cellRect(double size, int row, int column)
{
    const double e = cell(size);
    // Whole-number cells leave a remainder that is split between left and right: size 24 gives
    // cells of 2 and a margin of 2.
    return QRectF((size - 10 * e) / 2 + e * column, e * row, e, e);
}

QColor AgentFigure::colorOf(const Agents::Kind* kind, bool asleep)
{
    const QColor color = kind ? kind->color : QColor::fromRgbF(0.56f, 0.56f, 0.58f);
    if (!asleep)
        return color;
    // Saturation 0.6: each channel moves 40 % of the way to the colour's luminance.
    const double luminance = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
    auto mute = [&](double channel) { return float(std::clamp(luminance + 0.6 * (channel - luminance), 0.0, 1.0)); };
    return QColor::fromRgbF(mute(color.redF()), mute(color.greenF()), mute(color.blueF()));
}

void AgentFigure::paint(QPainter& painter, const QPointF& at, const Agents::Kind* kind, double size, bool asleep, int step)
{
    const QColor body = colorOf(kind, asleep);
    const QColor shut = QColor::fromRgbF(0, 0, 0, 0.55f);
    const QStringList lines = rows(asleep, step);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const QChar mark = lines[row][column];
            if (mark == '.')
                continue;
            QColor fill = body;
            if (mark == 'E') {
                if (!asleep)
                    fill = Qt::white;
                else if (row == 4)
                    fill = shut;
            }
            painter.fillRect(cellRect(size, row, column).translated(at), fill);
        }
    }
    painter.restore();
}
