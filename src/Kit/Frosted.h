#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QPainterPath;

// The dark backing under the island's glass and the pane menu's capsule. Linux desktops give a
// window no blur of what lies behind it and no system glass view, so the backing is the
// heads-up look drawn flat: a dark, slightly translucent layer. With no system glass to choose,
// Config.liquidGlass leaves it as it is. Takes no pointer events.
//
// Callers that draw into a painter clipped to their own outline (the island root, the capsule)
// use paint(); the widget form fills its rectangle.
class Frosted final : public QWidget {
    Q_OBJECT
public:
    explicit Frosted(QWidget* parent = nullptr);

    // The heads-up backing's colour, its opacity included.
    static QColor tone();
    static void paint(QPainter& painter, const QPainterPath& area);

protected:
    void paintEvent(QPaintEvent* event) override;
};
