#include "Platform/SystemSounds.h"

#include "Platform/Linux/ModuleEntries.h"
#include "Platform/Linux/ModuleLoad.h"

namespace {

// The sounds of the module quillmere-sounds, which links libcanberra: loaded off the main thread
// at the first chime (ModuleLoad.h), which plays once it is there. Without the module every sound
// stays silent.
class ModuleSystemSounds final : public SystemSounds {
public:
    void play(const QString& name) override
    {
        play_.call([id = eventId(name).toUtf8()](QFunctionPointer entry) {
            if (entry)
                reinterpret_cast<ModuleEntry::PlaySound*>(entry)(id);
        });
    }

private:
    ModuleLoad play_{"sounds", "quillmerePlaySound"};
};

} // namespace

SystemSounds& SystemSounds::system()
{
    static auto* sounds = new ModuleSystemSounds;
    return *sounds;
}
