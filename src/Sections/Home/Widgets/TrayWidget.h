#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"

#include <QAbstractButton>
#include <QList>

class Config;
class FileThumb;
class NotchState;
class Shelf;

// The Home row's glance at the tray: up to three thumbnails and the count of files, or a hint
// to drag files to the top of the screen while it is empty. A click opens the Tray section
// when that section is on.
class TrayWidget final : public QAbstractButton {
    Q_OBJECT
public:
    TrayWidget(NotchState& state, Shelf& shelf, Config& config, QWidget* parent = nullptr);

    QList<FileThumb*> thumbs() const { return thumbs_; }
    // The count line for `count` files.
    static QString countText(int count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void syncThumbs();
    void layOut();
    void clicked();

    NotchState& state_;
    Shelf& shelf_;
    Config& config_;
    QList<FileThumb*> thumbs_;
    Animated<double> hover_{this, 0.0};
    Animated<double> dashes_{this, 1.0};
    PressedLook dip_{this};
};
