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
    const auto property = [&](const char* key) { return sink.properties.value(QString::fromLatin1(key)).toLower(); };
    const QString bus = property("device.bus");
    const QString api = property("device.api");
    if (bus == QLatin1String("bluetooth") || api == QLatin1String("bluez"))
        return SinkTransport::bluetooth;
    if (api == QLatin1String("raop"))
        return SinkTransport::airPlay;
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

ChannelVolumes SoundServer::scaled(const ChannelVolumes& volume, double gain)
{
    // As the server computes it (its sw_volume_from_linear and sw_volume_multiply): a linear
    // gain is the cube of a volume, and two volumes multiply as fractions of `normal`, rounded.
    constexpr quint64 most = std::numeric_limits<qint32>::max();
    const double linear = std::clamp(gain, 0.0, 1.0);
    const quint64 factor = linear <= 0 ? 0 : std::min<quint64>(quint64(std::lround(std::cbrt(linear) * normal)), most);
    ChannelVolumes result;
    for (quint32 channel : volume)
        result.append(channel > most ? std::numeric_limits<quint32>::max()
                                     : quint32(std::min((channel * factor + normal / 2) / normal, most)));
    return result;
}
