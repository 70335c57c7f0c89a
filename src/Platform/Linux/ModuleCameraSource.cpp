#include "Platform/CameraSource.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

namespace {

// Without the module quillmere-camera there is no camera to open.
class NoCameraSource final : public CameraSource {
public:
    Permission permission() const override { return Permission::restricted; }
    void start() override {}
    void stop() override {}
    bool running() const override { return false; }
};

CameraSource* made()
{
    const auto make = Module::find<ModuleEntry::MakeCameraSource>("camera", "quillmereCameraSource");
    return make ? make() : new NoCameraSource;
}

} // namespace

// The camera of the module quillmere-camera, which links Qt Multimedia: loaded when the mirror
// or the permissions page first asks for it.
CameraSource& CameraSource::system()
{
    static CameraSource* system = made();
    return *system;
}
