#pragma once

#include "Platform/Scheduler.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class Config;
class NotchController;
class NotchManager;
class NotchState;
class QWidget;

// The demo: forces the demo settings, fills the services with sample data, then plays the
// scenes on the first island, one picture per scene into the folder, then writes "done" and
// quits. Everything runs on the main thread through the scheduler.
class ShowcaseRun {
public:
    struct Scene {
        QString name;
        std::function<void()> action;
    };

    static ShowcaseRun& shared();
    ShowcaseRun(const QString& folder, Config& config, NotchManager& islands);

    // Hides the windows, writes the settings and the sample data, and 1.5 s later plays the scenes.
    void start();
    // The sixteen scenes in order.
    std::vector<Scene> scenes();
    // Plays `scenes` from `index`: the action, and 1.2 s later the picture and the next scene;
    // after the last, "done" and the end 0.5 s later.
    void play(std::shared_ptr<const std::vector<Scene>> scenes, size_t index);

    // The picture of the island of `state` drawn by `root`, whose left edge lies `left` points
    // from its screen's: 2 × the island's centre on the screen wide, `tall` high, at scale 2;
    // the wallpaper behind unless bare, the editing shade over it.
    QImage picture(const NotchState& state, QWidget& root, double left) const;

    // Where the files go: an empty value is the current folder.
    static QString outputFolder(const QString& value);
    QString filePath(const QString& name) const;

    // The sample files for the tray, in the user's private folder.
    static QList<QUrl> files();

    double tall = 340;
    bool bare = true;
    // Called 0.5 s after "done" with the exit status: not 0 when a picture was not written.
    std::function<void(int)> quit;

private:
    NotchController* first() const;
    void takePicture(const QString& name);
    void finish();
    void hideWindows();

    QString folder_;
    Config& config_;
    NotchManager& islands_;
    bool failed_ = false;
    Scheduler::Handle work_;
};
