#pragma once

#include "Motion/Ticker.h"
#include "Platform/Scheduler.h"
#include "Settings/Stage/StageBackdrop.h"
#include "Settings/Window/SettingsPage.h"

#include <QGraphicsView>
#include <QPointer>
#include <QRegion>

class StageDemo;

// The live miniature above a page's title: a desktop in the page's colour with a menu bar, and
// the page's demonstration in front. One beat counter rises every 1.05 s while the stage shows,
// and every demonstration takes its phase from it; the wallpaper's lights drift meanwhile, drawn
// again each time they have moved a little (their motion is slow and soft, so that costs far
// fewer frames than the display's). Nothing ticks while the stage is hidden. The stage takes no
// input.
class SettingsStage final : public QGraphicsView, private Ticker::Client {
    Q_OBJECT
public:
    explicit SettingsStage(SettingsPage page, QWidget* parent = nullptr);
    ~SettingsStage() override;

    SettingsPage page() const { return page_; }
    int tick() const { return tick_; }
    StageDemo* demo() const { return demo_; }
    bool beating() const { return beat_.pending(); }
    // Shows the given beat at once (pictures and tests).
    void setTick(int tick);

    static StageDemo* makeDemo(SettingsPage page, QWidget* canvas);
    static constexpr double beat = 1.05;
    static constexpr int height = 216;
    // The farthest the wallpaper's lights move between two of its pictures: a soft light moved 8
    // points changes a pixel by 2 of 255 levels on average and by 10 at the most, which does not
    // show as a step, and the lights' fastest glide takes 10 pictures a second.
    static constexpr double driftStep = 8;
    double drift() const { return backdrop_.drift(); }
    // The real views on the stage are glanced at in miniature, not watched, and what moves in them
    // moves slowly (a graph's glide, a progress bar: a few points a second at that scale): what
    // they draw anew shows at most 5 times a second, a point or less apart, or with the next frame
    // of the stage.
    static constexpr double sceneInterval = 0.2;
    // A demonstration's motion shows at most 30 times a second: its moves last a few tenths of a
    // second over a few dozen points of a miniature, smooth enough at that rate, and each of its
    // frames costs about what one of the wallpaper's does.
    static constexpr double motionInterval = 1.0 / 30;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool step(double now) override;
    void finish() override;
    double pace() const override { return pace_; }
    void advance();
    void driftTo(double now);
    void repaintDemo(double now);
    void showSceneChanges();
    void sceneShown();

    SettingsPage page_;
    QGraphicsScene scene_;
    StageDemo* demo_ = nullptr;
    int tick_ = 0;
    Scheduler::Handle beat_;
    QRegion sceneChanges_;
    // Where the demonstration was last repainted while it moved.
    QRegion demoArea_;
    static constexpr double lookAhead = 0.1;
    Scheduler::Handle sceneHold_;
    QPointer<Ticker> ticker_;
    double shownAt_ = 0;
    StageBackdrop backdrop_;
    double pace_ = 0;
    double nextDrift_ = 0;
    double nextMotion_ = 0;
    // When a frame of the demonstration's motion was last shown.
    double motionShown_ = 0;
};
