#pragma once

#include "Platform/GlobalInput.h"
#include "Sections/Tray/ShakeRule.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

class Config;
class FloatPanel;
class PocketView;

// The pocket: a small floating shelf of the tray's files that opens under the pointer when a
// file dragged in another program is shaken, or from the settings. It watches the desktop's
// left-button presses and drags while the pocket setting is on.
class Pocket final : public QObject {
    Q_OBJECT
public:
    static Pocket& shared();
    Pocket(Config& config, GlobalInput& input, QObject* parent = nullptr);
    ~Pocket() override;

    // Follows the pocket setting: watches for shakes while it is on, hides the pocket when off.
    void apply();
    // Opens the pocket under the pointer, whatever the setting.
    void show();
    bool watching() const { return watching_; }
    bool shown() const;
    FloatPanel* panel() const { return panel_.get(); }
    PocketView* view() const;

    static constexpr double width = 260;
    static constexpr double height = 176;
    // Where the pocket's top left corner goes for the pointer at `pointer`: centred under it,
    // its top 26 below, kept 8 inside `visible` (the visible frame of the screen under the
    // pointer) at the left, right and bottom; the top is not held.
    static QPointF origin(QPointF pointer, std::optional<QRectF> visible);

private:
    void pointerEvent(PointerEvent event);
    void dragged();

    Config& config_;
    GlobalInput& input_;
    bool watching_ = false;
    std::unique_ptr<FloatPanel> panel_;
    QPointer<PocketView> view_;
    int dragCount_;
    ShakeRule shake_;
};
