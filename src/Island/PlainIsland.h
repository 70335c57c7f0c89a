#pragma once

#include "App/Animated.h"
#include "Island/NotchShape.h"

#include <QPainterPath>
#include <QWidget>

class NotchState;

// The island drawn as its bare black outline at its closed or open size, centred on the notch
// and hanging from the top of its window. Sizes follow the state along whatever animation the
// state changed in.
class PlainIsland final : public QWidget {
    Q_OBJECT
public:
    PlainIsland(NotchState& state, QWidget* parent);

    // The outline as drawn at this moment, in this widget's coordinates.
    QPainterPath outline() const;
    // Takes the state's current size and outline as the new targets.
    void follow();

    // The ear of the outline: wider flares while open, a little wider with a live activity.
    static double earOf(bool open, bool live);

Q_SIGNALS:
    // The drawn outline moved (every frame of a motion).
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NotchState& state_;
    Animated<QSizeF> body_;
    Animated<NotchShape> shape_;
};
