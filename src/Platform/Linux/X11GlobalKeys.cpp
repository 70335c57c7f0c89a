/*
 * Turns presses of Control, Super and a digit anywhere on the X desktop into the pressed signal. A
 * grab asks the server for the digit's key under several modifier sets and is kept in grabs_ under
 * a new Ref, whose release gives the same sets back. Presses come in on the object's own
 * connection, which a socket notifier watches, so they are read from the event loop of the thread
 * that made the object. The modifier bits are looked up once, in the constructor; grabbing and the
 * matching of presses both rest on them.
 */
#include "Platform/Linux/X11GlobalKeys.h"

#include <QSocketNotifier>

#include <xcb/xcb_keysyms.h>

#include <vector>

namespace {

constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t numLock = 0xff7f;
// The digits' keysyms follow one another, so grab() adds the digit to this: 0x30 + 7 = 0x37 is the
// 7 key.
constexpr xcb_keysym_t digitZero = 0x30;
// The modifier bits of a key event's state; the rest are pointer buttons.
constexpr quint16 modifierBits = 0xff;

// The modifier bit that `keysym` sets in this server's modifier map; 0 when none does.
quint16 modifierOf(xcb_connection_t* connection, xcb_key_symbols_t* symbols, xcb_keysym_t keysym)
{
    X11Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
    X11Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!codes || !map)
        return 0;
    const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    // The map holds eight rows of perModifier keycodes, one row for each modifier bit. With 4
    // codes a row, a match at index 25 lies in row 6 and gives 1 << 6 = 64, which is Mod4.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            for (const xcb_keycode_t* code = codes.get(); *code != XCB_NO_SYMBOL; ++code)
                if (table[modifier * perModifier + i] == *code)
                    return quint16(1u << modifier);
    return 0;
}

} // namespace

X11GlobalKeys::X11GlobalKeys(QObject* parent) : GlobalKeys(parent)
{
    if (!connection_)
        return;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    super_ = modifierOf(connection_, symbols, superLeft);
    // Left at 0, Super would drop out of the combination and plain Control with a digit would be
    // grabbed.
    if (!super_)
        super_ = XCB_MOD_MASK_4;
    numLock_ = modifierOf(connection_, symbols, numLock);
    xcb_key_symbols_free(symbols);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalKeys::readEvents);
}

std::set<quint16> X11GlobalKeys::variantsOf(quint16 modifiers) const
{
    // As a set, equal variants fall together: a numLock_ of 0 leaves two. With Control 4, Super
    // 64, NumLock 16 and CapsLock 2, the four are 68, 84, 70 and 86.
    return {modifiers, quint16(modifiers | numLock_), quint16(modifiers | XCB_MOD_MASK_LOCK),
            quint16(modifiers | numLock_ | XCB_MOD_MASK_LOCK)};
}

std::optional<GlobalKeys::Ref> X11GlobalKeys::grab(int digit, quint32 id)
{
    if (!connection_ || digit < 0 || digit > 9)
        return std::nullopt;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    X11Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, digitZero + digit));
    xcb_key_symbols_free(symbols);
    if (!codes || codes.get()[0] == XCB_NO_SYMBOL)
        return std::nullopt;

    Grab grab{codes.get()[0], variantsOf(XCB_MOD_MASK_CONTROL | super_), id};
    std::set<quint16> taken;
    for (quint16 modifiers : grab.variants) {
        // Each request is checked before the next is sent, so `taken` holds just the variants
        // granted, which are the ones to give back on a refusal.
        auto cookie = xcb_grab_key_checked(connection_, 1, root_, modifiers, grab.keycode, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC);
        if (X11Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie)); error) {
            // Another client holds the combination: the key is not ours, in any variant.
            ungrab(grab.keycode, taken);
            return std::nullopt;
        }
        taken.insert(modifiers);
    }
    const Ref ref = next_++;
    grabs_.emplace(ref, std::move(grab));
    return ref;
}

void X11GlobalKeys::release(Ref ref)
{
    const auto found = grabs_.find(ref);
    if (found == grabs_.end())
        return;
    ungrab(found->second.keycode, found->second.variants);
    grabs_.erase(found);
}

void X11GlobalKeys::ungrab(quint8 keycode, const std::set<quint16>& variants)
{
    for (quint16 modifiers : variants)
        xcb_ungrab_key(connection_, keycode, root_, modifiers);
    // Ungrabs have no reply to wait for, so without the flush they could stay in the output
    // buffer.
    xcb_flush(connection_);
}

void X11GlobalKeys::readEvents()
{
    // Emptied to the end, since xcb may take several events off the socket at once and the
    // notifier does not fire for those already queued.
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
        X11Reply<xcb_generic_event_t> event(raw);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(raw);
        // The locks are taken out to undo variantsOf(): with NumLock at 16, a state of 86 comes
        // down to 68, Control and Super.
        const quint16 held = press->state & modifierBits & ~(numLock_ | XCB_MOD_MASK_LOCK);
        if (held != (XCB_MOD_MASK_CONTROL | super_))
            continue;
        // Collected first: a receiver may release grabs while it handles the press.
        std::vector<quint32> ids;
        for (const auto& [ref, grab] : grabs_)
            if (grab.keycode == press->detail)
                ids.push_back(grab.id);
        for (quint32 id : ids)
            Q_EMIT pressed(id);
    }
    // A lost connection's socket can go on reading as ready, which would wake the event loop
    // without end.
    if (xcb_connection_has_error(connection_))
        notifier_->setEnabled(false);
}

GlobalKeys& GlobalKeys::system()
{
    static auto* system = new X11GlobalKeys;
    return *system;
}
