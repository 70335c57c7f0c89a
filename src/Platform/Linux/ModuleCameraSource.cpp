#include "Platform/CameraSource.h"

#include "Platform/Linux/ModuleObject.h"

namespace {

// The camera of the module quillmere-camera, which links Qt Multimedia: loaded off the main
// thread at the first start (ModuleObject.h), so opening the mirror never waits for its
// libraries. Until then the permission is read from the video devices, as the module's camera
// reads it; without the module there is no camera to open.
class ModuleCameraSource final : public CameraSource {
public:
    ModuleCameraSource()
        : camera_(*this, "camera", "quillmereCameraSource", [this](QObject* made) {
              made_ = static_cast<CameraSource*>(made);
              loaded_ = true;
              if (made_)
                  // Pictures come on the capture's own thread and go on from there.
                  connect(made_, &CameraSource::captured, this, &CameraSource::captured, Qt::DirectConnection);
          })
    {
    }

    Permission permission() const override
    {
        if (made_)
            return made_->permission();
        return loaded_ ? Permission::restricted : probe(QStringLiteral("/dev"));
    }
    void start() override
    {
        wanted_ = true;
        camera_.call([this](QObject* made) {
            if (made && wanted_)
                static_cast<CameraSource*>(made)->start();
        });
    }
    void stop() override
    {
        wanted_ = false;
        if (made_)
            made_->stop();
    }
    bool running() const override { return made_ && made_->running(); }

private:
    CameraSource* made_ = nullptr;
    bool loaded_ = false;
    // A stop before the module is there cancels the start that loads it.
    bool wanted_ = false;
    ModuleObject camera_;
};

} // namespace

CameraSource& CameraSource::system()
{
    static auto* system = new ModuleCameraSource;
    return *system;
}
