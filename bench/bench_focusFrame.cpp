// One frame of the focus transition over a 700 × 300 point area at device pixel ratio 2:
// blur the picture, then draw it with opacity and a top-anchored scale.
#include "Motion/BlurFade.h"
#include "Motion/Motion.h"

#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Draws a rounded card with twelve circles and bars at hues 30 degrees apart; the last column
// starts at 30 + 11 * 54 = 624 and ends at 668, inside the card's right edge at 690.
QImage picture()
{
    QImage image(1400, 600, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that the drawing below is in points: 1400 x 600 pixels
    // become 700 x 300.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 700, 300);
    wash.setColorAt(0, QColor(40, 40, 46));
    wash.setColorAt(1, QColor(12, 12, 16));
    painter.setBrush(wash);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(10, 10, 680, 280), 24, 24);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(i * 30, 200, 230));
        painter.drawEllipse(QRectF(30 + i * 54, 60, 44, 44));
        painter.fillRect(QRectF(30 + i * 54, 130, 44, 120), QColor::fromHsv(i * 30, 120, 120));
    }
    return image;
}

void focusFrame(benchmark::State& state)
{
    const QImage content = picture();
    QImage screen(1400, 600, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(2);
    const Transition focus = Motion::focus();
    // The argument is a whole percentage, so 25 gives 0.25. The look is mixed once, outside the
    // timed loop.
    const double progress = state.range(0) / 100.0;
    const BlurFade look = BlurFade::mix(focus.insertion.look, BlurFade::identity(), progress);
    for (auto _ : state) {
        // Clears the previous iteration's frame, which would otherwise show through a translucent
        // one; this fill is timed too.
        screen.fill(Qt::black);
        QPainter painter(&screen);
        look.draw(painter, QRectF(0, 0, 700, 300), content);
        // Painting has to be finished before the pixels are handed over below.
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetLabel(QString("blur %1 pt, opacity %2, scale %3")
                       .arg(look.radius, 0, 'f', 1)
                       .arg(look.opacity, 0, 'f', 2)
                       .arg(look.scale, 0, 'f', 3)
                       .toStdString());
}

} // namespace

BENCHMARK(focusFrame)->Arg(0)->Arg(25)->Arg(50)->Arg(75)->Arg(85)->Arg(90)->Arg(95)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
