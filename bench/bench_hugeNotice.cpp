// A notification with a 5 MB, million-line body on its way to the screen: read from its stored
// property list, then drawn as a notice card at device pixel ratio 2.
#include "Island/NoticeRow.h"
#include "Platform/BinaryPropertyList.h"
#include "Services/Inbox.h"

#include <QImage>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

const QString body = QStringLiteral("line\n").repeated(1'000'000);

void readHugeNotification(benchmark::State& state)
{
    const QByteArray data = BinaryPropertyList::write(QVariantMap{{"req", QVariantMap{{"titl", "Anna"}, {"body", body}}}});
    for (auto _ : state)
        benchmark::DoNotOptimize(Inbox::entryOf("org.telegram.desktop", data));
}
BENCHMARK(readHugeNotification)->Unit(benchmark::kMillisecond);

void drawHugeNotice(benchmark::State& state)
{
    const Activity::Notice notice{QUuid::createUuid(), body, body, {}, false, {}, "org.telegram.desktop", false};
    QImage image(760, 84, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        NoticeRow card(notice);
        card.resize(380, 42);
        card.render(&image);
    }
}
BENCHMARK(drawHugeNotice)->Unit(benchmark::kMillisecond);

} // namespace
