// One frame of the player glow at the open island's size (700 × 300 points) at device pixel
// ratio 2, with a cover and two colours; the cover is turned in every pose. The blurred cover
// and the spots are made before timing starts, as they are kept between frames.
#include "Kit/PlayerGlow.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QImage sampleCover()
{
    QImage cover(600, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&cover);
    QLinearGradient fill(0, 0, 600, 600);
    fill.setColorAt(0, QColor(230, 90, 40));
    fill.setColorAt(0.5, QColor(40, 120, 220));
    fill.setColorAt(1, QColor(250, 210, 60));
    painter.fillRect(cover.rect(), fill);
    painter.setBrush(QColor(20, 20, 30));
    painter.drawEllipse(QPointF(300, 300), 160, 160);
    return cover;
}

void playerGlowFrame(benchmark::State& state)
{
    const QSizeF size(700, 300);
    PlayerGlow glow(sampleCover(), {QColor(230, 90, 40), QColor(40, 120, 220)}, true);
    glow.resize(size.toSize());
    QImage frame((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    frame.fill(Qt::black);
    {
        QPainter warm(&frame);
        glow.paint(warm, QRectF(QPointF(), size));
    }
    for (auto _ : state) {
        QPainter painter(&frame);
        glow.paint(painter, QRectF(QPointF(), size));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(playerGlowFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
