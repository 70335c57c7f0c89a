#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class Config;
class NotchState;
class RowDrag;
class WidgetSlot;

// The row of Home widgets: a slot per entry of the island's Home widgets, each at its own
// width and 41 apart, with a thin divider in every gap, or a one-line hint when there are no
// widgets. It draws the dashed outline where a carried widget will land. Its slots keep their
// views across changes of the list: a slot is the same as long as its widget and that
// widget's occurrence stay. The row reaches WidgetSlot::margin beyond the widgets on every side.
class HomeRow final : public QWidget {
    Q_OBJECT
public:
    HomeRow(NotchState& state, Config& config, RowDrag& drag, QWidget* parent = nullptr);

    // The widgets' extent, without the margin or the row's least width.
    static double contentWidth(const QList<Widget>& widgets);
    // The widgets' leading edge within the row: centred when the row is wider than they are.
    double leading() const;
    const QList<WidgetSlot*>& slots() const { return slots_; }
    QString hint() const;
    // Where the landing outline is drawn (row coordinates), and how strongly; none at rest.
    std::optional<QRectF> outline() const;
    QSize sizeHint() const override;
    void sync();

Q_SIGNALS:
    void laidOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One pass of sync: the slots, their places and the outline for the list as it is now.
    void arrange();
    const QImage& outlinePicture(QSizeF size, double ratio);

    NotchState& state_;
    Config& config_;
    RowDrag& drag_;
    QList<WidgetSlot*> slots_;
    bool syncing_ = false;
    bool resync_ = false;
    QList<Widget> widgets_;
    std::optional<Widget> outlined_;
    Animated<double> edit_{this, 0.0};
    Animated<double> outlineX_{this, 0.0};
    Animated<double> outlineShown_{this, 0.0};
    // The dashed outline at its size, drawn once.
    QImage outlinePicture_;
};
