#pragma once

#include "Motion/Animated.h"
#include "Platform/Scheduler.h"

#include <QPoint>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class FileThumb;
class RemoveDot;

// One file of the Tray's strip: its thumbnail in a rounded box, its name cut in the middle and
// its size under it. A click selects it, a double click opens it (and does not select), a drag
// takes it out; while the pointer is over it a remove mark overhangs the box's top right corner.
class FileTile final : public QWidget {
    Q_OBJECT
public:
    FileTile(const QUrl& url, std::function<void()> select, std::function<void()> remove, QWidget* parent = nullptr);

    QUrl url() const { return url_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool hovered() const { return hovered_; }

    static constexpr double tileWidth = 92;
    // The thumbnail box within a tile of `height`.
    static QRectF box(double height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);
    void layOut();

    QUrl url_;
    std::function<void()> select_;
    bool selected_ = false;
    bool hovered_ = false;
    Animated<double> selection_{this, 0.0};
    Animated<double> hover_{this, 0.0};
    FileThumb* thumb_;
    RemoveDot* remove_;
    std::optional<QPoint> pressedAt_;
    // A single click waits out the double-click time, so that a double click does not select.
    Scheduler::Handle click_;
};
