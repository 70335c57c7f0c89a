/*
 * Keeps a small JSON record of volumes in memory and mirrors it to disk. The constructor reads the
 * file at once, then remember, forget and forgetProgram change the maps and call save only when
 * something really changed. A save hands a job to the write-behind worker, and wait blocks until
 * that work is done.
 */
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

const QString applicationsKey = QStringLiteral("applications");
const QString programsKey = QStringLiteral("programs");

QMap<QString, ChannelVolumes> volumesOf(const QJsonObject& object)
{
    QMap<QString, ChannelVolumes> entries;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray list = it.value().toArray();
        ChannelVolumes volume;
        for (const QJsonValue& channel : list) {
            // Anything that is not a number becomes -1 and ends the loop. The range tests stand
            // before the cast, since converting a double outside the range of quint32 is
            // undefined; a fraction such as 99.5 casts to 99 and fails the comparison.
            const double value = channel.toDouble(-1);
            if (value < 0 || value > largestVolume || value != double(quint32(value)))
                break;
            volume.append(quint32(value));
        }
        // A shorter result means the loop stopped at a bad channel, so the entry is dropped whole:
        // [100, "x"] gives one volume for two channels. A value that is no array gives an empty
        // list and is dropped as well.
        if (!volume.isEmpty() && volume.size() == list.size() && volume.size() <= mostChannels)
            entries.insert(it.key(), volume);
    }
    return entries;
}

QJsonObject objectOf(const QMap<QString, ChannelVolumes>& entries)
{
    QJsonObject object;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QJsonArray list;
        for (quint32 channel : it.value())
            list.append(double(channel));
        object.insert(it.key(), list);
    }
    return object;
}

} // namespace

TapRecord::TapRecord() : TapRecord(standardPath()) {}

QString TapRecord::standardPath() { return DataFolder::path() + "/sound-levels.json"; }

TapRecord::TapRecord(QString path)
    : path_(std::move(path)), writes_(std::make_shared<WriteBehind>(QStringLiteral("quillmere.levels")))
{
    // Read at start-up: a pipe or a device put in its place must not hold the program up.
    const RegularFile::Contents file = RegularFile::read(path_, 1024 * 1024);
    if (file.outcome == RegularFile::Outcome::read)
        contents_ = parse(file.bytes);
}

TapRecord::Contents TapRecord::parse(const QByteArray& text)
{
    // Text that is not valid JSON gives an empty object here, and so an empty record.
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    // An earlier version's file is one object of lists, by program.
    if (!object.value(applicationsKey).isObject())
        return {{}, volumesOf(object)};
    return {volumesOf(object.value(applicationsKey).toObject()), volumesOf(object.value(programsKey).toObject())};
}

void TapRecord::remember(const QString& app, const ChannelVolumes& volume)
{
    // An unknown application gives an empty list, which cannot equal the volume, as that is known
    // not to be empty by now.
    if (volume.isEmpty() || contents_.applications.value(app) == volume)
        return;
    contents_.applications.insert(app, volume);
    save();
}

void TapRecord::forget(const QString& app)
{
    if (contents_.applications.remove(app))
        save();
}

void TapRecord::forgetProgram(const QString& program)
{
    if (contents_.programs.remove(program))
        save();
}

void TapRecord::wait() const { writes_->wait(); }

void TapRecord::save() const
{
    if (contents_.applications.isEmpty() && contents_.programs.isEmpty()) {
        // Removing a file that is not there fails, yet the goal is met, so its absence counts as
        // success.
        writes_->write([path = path_] { return QFile::remove(path) || !QFile::exists(path); });
        return;
    }
    // The applications key is written even when its map is empty, because parse tells the two
    // forms apart by it. Without it, a record holding just programs would be read as the older
    // form and its entries lost.
    QJsonObject object{{applicationsKey, objectOf(contents_.applications)}};
    if (!contents_.programs.isEmpty())
        object.insert(programsKey, objectOf(contents_.programs));
    // The job holds its own copies of the path and the finished text, so later changes to the maps
    // do not reach it.
    writes_->write([path = path_, text = QJsonDocument(object).toJson(QJsonDocument::Compact)] {
        DataFolder::makePrivate(QFileInfo(path).path());
        return WholeFile::write(path, text);
    });
}
