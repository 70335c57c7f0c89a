#pragma once

#include "Platform/SoundServer.h"

#include <QMap>
#include <QString>

#include <memory>

class WriteBehind;

// The volumes applications had before the mixer turned them down, by application, kept in a
// file while any is turned down. The sound server remembers an application's stream volume for
// its next stream, so a program that ends without restoring (a crash) would leave it turned
// down for good; the next start reads this record and writes the volumes back. The file is
// written on a worker: the first turn of a slider must not wait on the disk.
//
// Earlier versions told applications apart by their program alone and kept the file as one
// object of volumes by program; such entries are read as `programs()` and stay until the mixer
// has matched them to the applications that play through that program.
class TapRecord {
public:
    struct Contents {
        QMap<QString, ChannelVolumes> applications;
        QMap<QString, ChannelVolumes> programs;
    };

    // The default file, standardPath().
    TapRecord();
    explicit TapRecord(QString path);
    // Quillmere/sound-levels.json in the user's data folder.
    static QString standardPath();

    const QMap<QString, ChannelVolumes>& entries() const { return contents_.applications; }
    const QMap<QString, ChannelVolumes>& programs() const { return contents_.programs; }
    void remember(const QString& app, const ChannelVolumes& volume);
    void forget(const QString& app);
    void forgetProgram(const QString& program);
    // Waits until the file holds what was last remembered.
    void wait() const;

    // The entries of a file's text, in either form; entries that are not lists of volumes are
    // left out.
    static Contents parse(const QByteArray& text);

private:
    void save() const;

    QString path_;
    Contents contents_;
    std::shared_ptr<WriteBehind> writes_;
};
