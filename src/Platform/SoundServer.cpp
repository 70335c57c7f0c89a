/*
 * Sorts a sink into a transport, the first matching test winning, and converts between channel
 * volumes and a single level. Nothing here keeps state or calls the server; results depend on the
 * arguments alone. For a volume with channels, `loudest` reads back what `leveled` set, up to
 * clamping and rounding.
 */
#include "Platform/SoundServer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool showsDisplay(const QString& text)
{
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("hdmi")) || lower.contains(QLatin1String("displayport"));
}

} // namespace

SinkTransport transportOf(const SoundSink& sink)
{
    // A missing property reads as empty and so matches no test.
    const auto property = [&](const char* key) { return sink.properties.value(QString::fromLatin1(key)).toLower(); };
    const QString bus = property("device.bus");
    const QString api = property("device.api");
    if (bus == QLatin1String("bluetooth") || api == QLatin1String("bluez"))
        return SinkTransport::bluetooth;
    if (api == QLatin1String("raop"))
        return SinkTransport::airPlay;
    // Must precede the bus test: an HDMI output on a PCI card would otherwise count as built in.
    if (sink.portType == QLatin1String("hdmi") || showsDisplay(sink.portName) || showsDisplay(property("device.profile.name")))
        return SinkTransport::hdmi;
    if (property("device.form_factor") == QLatin1String("internal") || bus == QLatin1String("pci"))
        return SinkTransport::builtIn;
    if (bus == QLatin1String("usb"))
        return SinkTransport::other;
    const QString kind = property("device.class");
    if (kind == QLatin1String("abstract") || kind == QLatin1String("filter"))
        return SinkTransport::virtualDevice;
    return SinkTransport::other;
}

double SoundServer::loudest(const ChannelVolumes& volume)
{
    // An empty list has no maximum to dereference.
    return volume.isEmpty() ? 0.0 : double(*std::max_element(volume.cbegin(), volume.cend())) / normal;
}

ChannelVolumes SoundServer::leveled(const ChannelVolumes& volume, double level)
{
    // The upper bound keeps the rounded result within quint32.
    const double target = std::clamp(level, 0.0, double(std::numeric_limits<qint32>::max()) / normal) * normal;
    const quint32 top = volume.isEmpty() ? 0 : *std::max_element(volume.cbegin(), volume.cend());
    ChannelVolumes result;
    // Channels 65536 and 32768 at level 0.5 become 32768 and 16384; silent ones take the target
    // directly, avoiding division by zero.
    for (quint32 channel : volume)
        result.append(quint32(std::lround(top == 0 ? target : target * channel / top)));
    return result;
}
