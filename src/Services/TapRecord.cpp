#include "Services/TapRecord.h"

#include "Platform/DataFolder.h"
#include "Platform/RegularFile.h"
#include "Platform/WholeFile.h"
#include "Platform/WriteBehind.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Volumes above this are not something the mixer ever recorded.
constexpr double largestVolume = 4.0 * SoundServer::normal;
constexpr int mostChannels = 32;

} // namespace

TapRecord::TapRecord() : TapRecord(standardPath()) {}

QString TapRecord::standardPath() { return DataFolder::path() + "/sound-levels.json"; }

TapRecord::TapRecord(QString path)
    : path_(std::move(path)), writes_(std::make_shared<WriteBehind>(QStringLiteral("quillmere.levels")))
{
    // Read at start-up: a pipe or a device put in its place must not hold the program up.
    const RegularFile::Contents file = RegularFile::read(path_, 1024 * 1024);
    if (file.outcome == RegularFile::Outcome::read)
        entries_ = parse(file.bytes);
}

QMap<QString, ChannelVolumes> TapRecord::parse(const QByteArray& text)
{
    QMap<QString, ChannelVolumes> entries;
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray list = it.value().toArray();
        ChannelVolumes volume;
        for (const QJsonValue& channel : list) {
            const double value = channel.toDouble(-1);
            if (value < 0 || value > largestVolume || value != double(quint32(value)))
                break;
            volume.append(quint32(value));
        }
        if (!volume.isEmpty() && volume.size() == list.size() && volume.size() <= mostChannels)
            entries.insert(it.key(), volume);
    }
    return entries;
}

void TapRecord::remember(const QString& app, const ChannelVolumes& volume)
{
    if (volume.isEmpty() || entries_.value(app) == volume)
        return;
    entries_.insert(app, volume);
    save();
}

void TapRecord::forget(const QString& app)
{
    if (entries_.remove(app))
        save();
}

void TapRecord::wait() const { writes_->wait(); }

void TapRecord::save() const
{
    if (entries_.isEmpty()) {
        writes_->write([path = path_] { return QFile::remove(path) || !QFile::exists(path); });
        return;
    }
    QJsonObject object;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        QJsonArray list;
        for (quint32 channel : it.value())
            list.append(double(channel));
        object.insert(it.key(), list);
    }
    writes_->write([path = path_, text = QJsonDocument(object).toJson(QJsonDocument::Compact)] {
        DataFolder::makePrivate(QFileInfo(path).path());
        return WholeFile::write(path, text);
    });
}
