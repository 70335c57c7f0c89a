#pragma once

#include "Motion/Ticker.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

// Four level bars, 17 × 13 points. While playing, each bar rises to its own swing after a
// stagger of 0.07 s per bar and then swings forever between its own low and high heights,
// each at its own pace; while not playing all four stand still at 24 %. Turning `playing`
// either way replaces the bars: new ones start low and stagger in again.
class Bars final : public QWidget, private Ticker::Client {
    Q_OBJECT
public:
    // One bar: a 2.6 × 13 capsule scaled vertically about its centre.
    class Bar {
    public:
        struct Swing {
            double duration;
            double low;
            double high;
        };
        static const Swing& swing(int index);
        static constexpr double width = 2.6;
        static constexpr double height = 13;
        static constexpr double still = 0.24;
        static constexpr double stagger = 0.07;

        // The height factor `upFor` seconds after the bar was sent up (nothing: not yet).
        static double factor(int index, bool playing, std::optional<double> upFor);

        Bar(int index, bool playing);
        // Sends the bar up after its stagger, calling `moved` when it goes.
        void start(std::function<void()> moved);
        double factor(double now) const;
        bool up() const { return upSince_.has_value(); }

    private:
        int index_;
        bool playing_;
        std::optional<double> upSince_;
        Scheduler::Handle delay_;
    };

    Bars(bool playing, const QColor& color, QWidget* parent = nullptr);
    ~Bars() override;

    bool playing() const { return playing_; }
    void setPlaying(bool playing);
    void setColor(const QColor& color);
    // Draws the bars scaled about the middle of a widget of `box` (which holds them scaled).
    void setScale(double scale, const QSize& box);
    void setOpacity(double opacity);

    static constexpr double spacing = 2.2;
    // Level bars are glanced at, not watched: at 20 frames a second the ends of a bar move less
    // than a point from one frame to the next, for a third of the display rate's cost while a
    // track plays all day.
    static constexpr double framePace = 1.0 / 20;
    static constexpr QSizeF frame{17, 13};

    // The bars' heights now, in points.
    std::array<double, 4> heights() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool step(double now) override;
    void finish() override;
    double pace() const override { return framePace; }
    void renew();
    void startTicking();
    void stopTicking();

    bool playing_;
    QColor color_;
    double scale_ = 1;
    double opacity_ = 1;
    std::array<std::unique_ptr<Bar>, 4> bars_;
    QPointer<Ticker> ticker_;
    // When the bars last moved on a frame.
    double shownAt_ = -1;
};
