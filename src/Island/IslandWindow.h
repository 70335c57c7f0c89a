#pragma once

#include <QWidget>

// A window of an island: frameless and outside the window manager's care, above ordinary
// windows, without a taskbar entry, never activated by being shown, on every desktop. Island windows keep a numbered level among
// themselves; whenever one is shown they are all raised in level order, so a higher level
// always lies above a lower one.
class IslandWindow : public QWidget {
    Q_OBJECT
public:
    // The levels, lowest first.
    static constexpr int backdropLevel = 25;
    static constexpr int catcherLevel = 26;
    static constexpr int panelLevel = 27;
    static constexpr int surfaceLevel = 28;

    explicit IslandWindow(int level);
    ~IslandWindow() override;

    int level() const { return level_; }
    // Shows the window without activating it and puts the island windows back in level order.
    void present();
    // Lets pointer events through to the windows below (true) or takes them (false).
    void setPassThrough(bool on);
    bool passesThrough() const { return passThrough_; }
    // The part of the window (window coordinates) that takes the pointer even while the rest
    // lets it through: the window server hands a click there to this window at once, however
    // late the program learns where the pointer went. Empty unless set.
    void setHitArea(const QRect& area);

    // Raises the visible island windows in level order.
    static void restack();

private:
    void applyInput();

    int level_;
    bool passThrough_ = false;
    bool inputSet_ = false;
    QRect hitArea_;
};
