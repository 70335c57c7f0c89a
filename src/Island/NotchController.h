#pragma once

#include "Island/Live.h"
#include "Island/NotchGeometry.h"
#include "Island/ScrollEvent.h"
#include "Model/Choices.h"
#include "Motion/Curve.h"
#include "Platform/GlobalInput.h"
#include "Platform/Scheduler.h"
#include "Platform/ScreenInfo.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Config;
class Defaults;
class DropCatcher;
class DropSurface;
class EditBackdrop;
class NotchPanel;
class NotchState;
class NotchRoot;

// Runs the island of one screen: its state, its windows, where its notch is, and when it opens,
// closes, peeks and lets the pointer through to the windows below, from the pointer events the
// manager hands it. Also the Home widget editing mode and the island's part of a file drag.
// Points are global logical coordinates.
class NotchController final : public QObject {
    Q_OBJECT
public:
    NotchController(quint32 displayID, Config& config, Defaults& defaults, QObject* parent = nullptr);
    ~NotchController() override;

    quint32 displayID() const { return displayID_; }
    NotchState& state() { return *state_; }
    const NotchState& state() const { return *state_; }
    NotchPanel& panel() { return *panel_; }
    DropCatcher& catcher() { return *catcher_; }
    DropSurface& surface() { return *surface_; }
    // Made by the first edit.
    EditBackdrop* backdrop() const { return backdrop_.get(); }
    // The island's screen, found again on every use; nullopt once it is gone.
    std::optional<ScreenDisplay> screen() const;

    void layout();
    void handle(PointerEvent event, QPointF point);
    void scroll(const ScrollEvent& event);
    void open();
    void close();
    // Opens the island on `pane`, or switches the open island to it, and keeps it open 2.5 s.
    void show(Pane pane);
    void beginDrop();
    void hideSurface();
    // See NotchRoot::rehearse.
    void rehearse();
    // The drop catcher takes the pointer only while a drag is under way (`on`), so that clicks
    // beside the island reach the windows below; meanwhile it also covers the drag zone.
    void catchDrags(bool on);

    // Whether `point` counts as on the island: a margin round it, the grace area while open,
    // the wake zone while closed.
    bool contains(QPointF point) const;
    // The island's size hanging from the top of the screen, centred on the notch.
    QRectF hitRect() const;
    QRectF wakeZone() const;
    // Where a file drag counts as heading for the closed notch: the wake zone and a margin.
    QRectF dragZone() const;
    double anchorX() const { return anchorX_; }
    bool surfaceUp() const { return surfaceUp_; }

    // The springs of opening and closing for each animation speed.
    static Curve openCurve(MotionSpeed speed);
    static Curve closeCurve(MotionSpeed speed);

Q_SIGNALS:
    // The island's settings command; the composition root opens the window.
    void settingsRequested();

private:
    bool mayLeave() const;
    // Every condition of leaving but the hold time.
    bool mayLeaveAfterHold() const;
    bool typingInTerminal() const;
    // The island is open on a Home row wider than its room, which scrolls sideways: a wheel over
    // it scrolls the row instead of swiping.
    bool homeRowScrolls() const;
    // Content under `point` that a wheel scrolls (the Home row above, a tray strip longer than
    // its room): its notches scroll it rather than add up to a swipe.
    bool wheelScrollsAt(QPointF point) const;
    void beginEditing();
    void endEditing();
    void passThrough(QPointF point);
    // Whether a drag at `point` goes to the catcher beneath the closed island.
    bool catchesAt(QPointF point) const;
    bool catcherTakesDrags() const;
    void setHitArea();
    QRect catcherFrame(bool catching) const;
    void passThroughSoon();
    void hovered(QPointF point, bool inside);
    Peek peekAt(QPointF point, bool inside) const;
    void endDropSoon();
    void dragMoved(QPointF point);
    DropZone zoneAt(QPointF point) const;
    bool dropped(const QList<QUrl>& files, QPointF point);
    std::function<void(const QUrl&)> promised(QPointF point);
    bool take(const QList<QUrl>& files, DropZone zone);
    void showSurface();
    QRectF surfaceFrame() const;
    void watchSurface();
    void applyFullscreen();
    void applyMasks();
    QPointF pointer() const;
    bool buttonPressed() const;

    Config& config_;
    quint32 displayID_;
    std::unique_ptr<NotchState> state_;
    std::unique_ptr<NotchPanel> panel_;
    std::unique_ptr<DropCatcher> catcher_;
    std::unique_ptr<DropSurface> surface_;
    NotchRoot* island_ = nullptr;
    bool surfaceUp_ = false;
    Scheduler::Handle surfaceTimer_;
    int idleLooks_ = 0;
    Scheduler::Handle leaveWork_;
    bool armed_ = true;
    std::optional<QRectF> grace_;
    double anchorX_ = 0;
    NotchGeometry::Notch notch_;
    std::unique_ptr<EditBackdrop> backdrop_;
    QSizeF swipe_;
    bool swiped_ = false;
    QDateTime lastWheel_ = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    Scheduler::Handle passThroughWork_;
    // Pending end-of-drop checks; several may wait at once and none is ever cancelled.
    std::vector<Scheduler::Handle> dropChecks_;
};
