#pragma once

#include "Platform/GlobalInput.h"
#include "Platform/Scheduler.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <optional>

class X11Connection;

// Desktop-wide input on X11: XInput2 raw motion and button events from the root window, and
// XFixes notices when a drag-and-drop takes the XdndSelection. Moves are handed on once per batch
// of events read together, so a fast pointer costs one position read per batch. A drag's types
// and URL list are asked of its source without waiting for the answers; the time of its moves
// over our windows is read from what Qt's connection brings them.
//
// A window of ours answers a drag's moves by its URL list, and may have to answer before the
// list is known; once it is, the latest move over that window is handed to it again, so that
// the answer the drag's source holds, and acts on at the drop, is the one the list gives.
class X11GlobalInput final : public GlobalInput, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11GlobalInput(QObject* parent = nullptr);
    ~X11GlobalInput() override;

    QPointF pointer() const override;
    Qt::MouseButtons buttons() const override { return buttons_; }
    int dragCount() const override { return dragCount_; }
    QStringList dragTypes() const override { return dragTypes_; }
    QList<QUrl> dragUrls() const override { return dragUrls_; }
    quint32 dragTime() const override { return positionTime_; }

private:
    // Reads each drag position and drop Qt's connection brings our windows (their time, and the
    // latest move kept for moveAgain), and lets them pass.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    void handle(const xcb_generic_event_t* event);
    void rawButton(quint32 button, bool down);
    void deliverMotion();
    void dragStarted(xcb_window_t owner, xcb_timestamp_t time);
    // The types the drag's owner lists on its window; empty where it lists none.
    QStringList listedTypes() const;
    void probeNext();
    void probeAnswered(xcb_atom_t property, xcb_timestamp_t time);
    void moveAgain();

    X11Connection* x_ = nullptr;
    quint8 inputOpcode_ = 0;
    quint8 fixesEvent_ = 0;
    Qt::MouseButtons buttons_;
    bool motionPending_ = false;
    int dragCount_ = 0;
    QStringList dragTypes_;
    QList<QUrl> dragUrls_;
    // The types still to ask the drag's owner about, its window, and the time its drag began.
    QStringList probes_;
    xcb_window_t dragOwner_ = XCB_NONE;
    xcb_timestamp_t dragTime_ = 0;
    // Asks again a source that refused every type. Sources serve only requests stamped with
    // the time they expect: the selection's, none at all, or (Qt's) that of the last move they
    // reported to a target, which is the pointer's latest device event or, over our windows, the
    // held move's.
    Scheduler::Handle retry_;
    int retries_ = 0;
    xcb_timestamp_t askTime_ = 0;
    xcb_timestamp_t lastEventTime_ = 0;
    xcb_atom_t position_ = XCB_NONE;
    xcb_atom_t leave_ = XCB_NONE;
    xcb_atom_t drop_ = XCB_NONE;
    xcb_timestamp_t positionTime_ = 0;
    // The latest move the drag's source told one of our windows of, while the drag is over it.
    std::optional<xcb_client_message_event_t> heldMove_;
};
