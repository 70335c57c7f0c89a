#include "Platform/SystemSounds.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

namespace {

// The sounds of the module quillmere-sounds, which links libcanberra: loaded at the first chime.
// Without the module every sound stays silent.
class ModuleSystemSounds final : public SystemSounds {
public:
    void play(const QString& name) override
    {
        if (const auto play = Module::find<ModuleEntry::PlaySound>("sounds", "quillmerePlaySound"))
            play(eventId(name).toUtf8());
    }
};

} // namespace

SystemSounds& SystemSounds::system()
{
    static ModuleSystemSounds sounds;
    return sounds;
}
