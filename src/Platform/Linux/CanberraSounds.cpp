// The module quillmere-sounds (Module.h): event sounds through libcanberra.
#include "Platform/Linux/ModuleEntries.h"

#include <QByteArray>

#include <canberra.h>

namespace {

// Event sounds of the desktop's sound theme, played by libcanberra on the sound server. The
// context opens on the first sound; without a server or a theme every sound stays silent.
class CanberraSounds final {
public:
    ~CanberraSounds()
    {
        if (context_)
            ca_context_destroy(context_);
    }

    void play(const QByteArray& id)
    {
        if (!context_ && !open())
            return;
        // Each chime is its own short stream; one still playing is not cut off.
        ca_context_play(context_, 0, CA_PROP_EVENT_ID, id.constData(), CA_PROP_MEDIA_ROLE, "event", nullptr);
    }

private:
    bool open()
    {
        if (failed_)
            return false;
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            failed_ = true;
            return false;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quillmere", CA_PROP_APPLICATION_ID,
            "quillmere", nullptr);
        return true;
    }

    ca_context* context_ = nullptr;
    bool failed_ = false;
};

} // namespace

extern "C" Q_DECL_EXPORT void quillmerePlaySound(const QByteArray& eventId)
{
    static CanberraSounds sounds;
    sounds.play(eventId);
}
static_assert(std::is_same_v<decltype(quillmerePlaySound), ModuleEntry::PlaySound>);
