#include "Platform/AudioWatch.h"

namespace {

// Until the sound server is watched, no other program is ever heard.
class SilentAudioWatch final : public AudioWatch {
public:
    void start() override {}
    bool anyPlaying() const override { return false; }
};

} // namespace

AudioWatch& AudioWatch::system()
{
    static SilentAudioWatch silent;
    return silent;
}
