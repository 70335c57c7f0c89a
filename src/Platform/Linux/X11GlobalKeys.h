#pragma once

#include "Platform/GlobalKeys.h"
#include "Platform/Linux/X11Display.h"

#include <map>
#include <set>

class QSocketNotifier;

// Global keys as passive key grabs on the X root window, on a connection of its own so that it
// works whatever platform Qt runs on. Each combination is grabbed also with NumLock and
// CapsLock held, since X matches modifiers exactly.
class X11GlobalKeys final : public GlobalKeys {
    Q_OBJECT
public:
    // Connects to $DISPLAY; without a display every grab is refused.
    explicit X11GlobalKeys(QObject* parent = nullptr);

    std::optional<Ref> grab(int digit, quint32 id) override;
    void release(Ref ref) override;

private:
    struct Grab {
        quint8 keycode = 0;
        std::set<quint16> variants;
        quint32 id = 0;
    };

    void readEvents();
    void ungrab(quint8 keycode, const std::set<quint16>& variants);
    std::set<quint16> variantsOf(quint16 modifiers) const;

    X11Display display_;
    xcb_connection_t* connection_ = display_.connection();
    xcb_window_t root_ = display_.root();
    quint16 super_ = 0;
    quint16 numLock_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    std::map<Ref, Grab> grabs_;
    Ref next_ = 1;
};
