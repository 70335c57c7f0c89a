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
//
// The first look at the list is small. A longer list is then read to its end without waiting:
// the rest of a long answer off our window in steps, or the pieces its source hands over one
// by one (INCR), within time limits and a bound in bytes; it is made into URLs on a worker.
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
    DragList dragList() const override { return dragList_; }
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
    // The rest of a list longer than the first look: read off our window's property, or
    // taken as its source hands it over in pieces.
    void readRest();
    void pieceArrived();
    // Ends the reading of the list with what it holds, `whole` or `cut`.
    void listRead(DragList end);
    void stopReading();

    X11Connection* x_ = nullptr;
    quint8 inputOpcode_ = 0;
    quint8 fixesEvent_ = 0;
    Qt::MouseButtons buttons_;
    bool motionPending_ = false;
    int dragCount_ = 0;
    QStringList dragTypes_;
    QList<QUrl> dragUrls_;
    DragList dragList_ = DragList::unread;
    // The window each drag is asked from, so that pieces of an abandoned list land nowhere.
    xcb_window_t asker_ = XCB_NONE;
    // The list's bytes read so far, while it is read; whether it comes in pieces; the limits
    // for the next piece and for the whole.
    QByteArray listBytes_;
    bool inPieces_ = false;
    Scheduler::Handle listStep_;
    Scheduler::Handle listLimit_;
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
