#pragma once

#include "Platform/Linux/X11Reply.h"
#include "Platform/Pasteboard.h"
#include "Platform/WakeSignal.h"

#include <QByteArray>
#include <QHash>

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// Reads the CLIPBOARD, the PRIMARY or the drag-and-drop selection on an X connection of its
// own, for one thread at a time: asks the owner for its list of formats (unless the reading
// brings it), then for each format wanted, and waits for every answer within a time limit. Each
// reading asks from a window of its own, so that a late answer to an abandoned one lands
// nowhere. A large answer comes in pieces (INCR) and is taken up to the reading's byte cap and
// within a time limit for the whole.
class X11SelectionReader {
public:
    X11SelectionReader();
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // Gives up as soon as `stale` holds; `wake` makes a waiting reading look at it.
    Pasteboard::Content read(const Pasteboard::Reading& reading, const std::function<bool()>& stale);
    // Safe from any thread.
    void wake();

    // Local file URLs of a text/uri-list, in order.
    static QList<QUrl> filesOf(const QByteArray& uriList);

    // For the owner's first answer to each request and for each further piece.
    static constexpr std::chrono::milliseconds answerLimit{2000};
    // For all the pieces of one format.
    static constexpr std::chrono::milliseconds transferLimit{15000};
    // The longest list of formats looked at, and the most names of formats kept.
    static constexpr int maxFormats = 256;
    static constexpr qsizetype maxNames = 4096;

private:
    using Deadline = std::chrono::steady_clock::time_point;
    struct Asking;

    bool connect();
    xcb_atom_t atom(const char* name);
    void learnNames(const std::vector<xcb_atom_t>& atoms);
    std::optional<QByteArray> fetch(Asking& asking, xcb_atom_t target);
    std::optional<QByteArray> pieces(Asking& asking, qint64 size);
    // The first `bytes` of the reading window's property, deleted from it when `take` holds.
    X11Reply<xcb_get_property_reply_t> property(xcb_window_t window, bool take, qint64 bytes);
    X11Reply<xcb_generic_event_t> waitFor(Asking& asking, Deadline deadline,
                                          const std::function<bool(const xcb_generic_event_t*)>& wanted);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    WakeSignal wake_;
    xcb_atom_t clipboard_ = 0;
    xcb_atom_t drag_ = 0;
    xcb_atom_t targets_ = 0;
    xcb_atom_t property_ = 0;
    xcb_atom_t incr_ = 0;
    QHash<xcb_atom_t, QString> names_;
};
