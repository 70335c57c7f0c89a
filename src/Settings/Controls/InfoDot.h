#pragma once

#include "Motion/Animated.h"
#include "Platform/Scheduler.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// The help dot beside a card's title: the pointer resting on it for 0.45 s opens a popover with
// the note, leaving it for 0.25 s closes it, and a click toggles it at once. The popover is a
// frameless tool-tip window (a popup would grab the pointer and starve the hover timers); a
// click elsewhere or Escape closes it.
class InfoDot final : public QWidget {
    Q_OBJECT
public:
    explicit InfoDot(const QString& text, QWidget* parent = nullptr);
    ~InfoDot() override;

    QString text() const { return text_; }
    bool showing() const { return showing_; }
    bool hovered() const { return hover_; }
    QWidget* popover() const { return popover_; }

    static constexpr double showDelay = 0.45;
    static constexpr double hideDelay = 0.25;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void point(bool entered);
    void setShowing(bool on);

    QString text_;
    bool showing_ = false;
    bool hover_ = false;
    Scheduler::Handle work_;
    Animated<double> lit_{this, 0.0};
    QPointer<QWidget> popover_;
};
