#pragma once

#include <QWidget>

// The sidebar's background: a translucent grey over the window ground, a shade lighter while the
// window is active (no blur: X11 offers no surface to blur what lies behind a window).
class SidebarMaterial : public QWidget {
    Q_OBJECT
public:
    explicit SidebarMaterial(QWidget* parent = nullptr);

    static QColor tint(bool dark, bool active);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
