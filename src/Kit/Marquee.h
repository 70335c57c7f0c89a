#pragma once

#include "Motion/Ticker.h"

#include <QPointer>
#include <QWidget>

// One line of text in a box of fixed size. A text that fits stands still, at the leading edge
// or centred; a wider one scrolls left in an endless loop, a second copy following `gap`
// points behind the first so the loop has no seam, with soft fades at both ends. Each pass
// rests `delay` seconds at the start. A speed of zero or less never scrolls. Font and colour
// come from the widget's font and palette (WindowText), as the caller sets them.
class Marquee final : public QWidget, private Ticker::Client {
    Q_OBJECT
public:
    Marquee(const QString& text, double speed, double gap, double delay, bool centered, QWidget* parent = nullptr);
    ~Marquee() override;

    QString text() const { return text_; }
    // A new text snaps back to the start and the loop starts over.
    void setText(const QString& text);
    void setColor(const QColor& color);

    double textWidth() const { return textWidth_; }
    bool overflowing() const { return overflows(textWidth_, width()); }
    // The first copy's leading edge relative to the box's, now.
    double offset() const;
    bool scrolling() const;

    QSize sizeHint() const override;

    // A text up to half a point wider than the box still counts as fitting.
    static bool overflows(double textWidth, double boxWidth);
    // Where a text that fits stands.
    static double restingOffset(double textWidth, double boxWidth, bool centered);
    // The scrolling offset `elapsed` seconds after the loop began to move: each pass rests
    // `delay` seconds at 0, then runs at `speed` to −(textWidth + gap), where the second copy
    // stands exactly where the first began, and starts again.
    static double scrollOffset(double elapsed, double textWidth, double gap, double speed, double delay);

    // Seconds between a restart and the loop beginning to move.
    static constexpr double startLag = 0.05;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool step(double now) override;
    void finish() override;
    void restart(bool overflow);
    void measure();
    void stop();
    void drawCopies(QPainter& painter, double offset) const;

    QPointer<Ticker> ticker_;
    QString text_;
    double speed_;
    double gap_;
    double delay_;
    bool centered_;
    double textWidth_ = 0;
    bool overflow_ = false;
    bool moving_ = false;
    double movingSince_ = 0;
    double shownOffset_ = 0;
};
