#pragma once

#include "helpers/HelperProcess.h"
#include "helpers/LongestTurn.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Other programs on the X display's clipboard, for the tests that read it.

// Why these tests cannot run here; empty when they can.
inline QString clipboardPeersMissing()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs an X display");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        return QStringLiteral("needs xclip");
    return {};
}

// Copies `data` as `type` into `selection` ("clipboard" or "primary") with xclip, kept in the
// foreground (so its process is the one the X server knows) until another program takes the
// selection or `end` is called.
class XClip {
public:
    ~XClip() { end(); }

    bool copy(const QByteArray& data, const QString& type = "UTF8_STRING", const QString& selection = "clipboard")
    {
        const QString path = folder_.filePath(QString::number(serving_.size()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return false;
        file.close();
        auto process = std::make_unique<QProcess>();
        process->start("xclip", {"-quiet", "-selection", selection, "-t", type, "-i", path});
        serving_.push_back(std::move(process));
        return serving_.back()->waitForStarted();
    }

    void end()
    {
        for (const auto& process : serving_) {
            process->kill();
            process->waitForFinished();
        }
        serving_.clear();
    }

private:
    QTemporaryDir folder_;
    std::vector<std::unique_ptr<QProcess>> serving_;
};

// A clipOwner (tests/helpers) and the formats it has been asked for so far.
struct ClipOwner {
    explicit ClipOwner(const QStringList& arguments) : process(startHelper("clipOwner", arguments)) {}
    ~ClipOwner()
    {
        if (process) {
            process->kill();
            process->waitForFinished();
        }
    }
    const QStringList& asks()
    {
        for (const QByteArray& line : process->readAllStandardOutput().split('\n'))
            if (line.startsWith("asked "))
                asked.append(QString::fromLatin1(line.mid(6)));
        return asked;
    }
    std::unique_ptr<QProcess> process;
    QStringList asked;
};
