#pragma once

#include <QWidget>

class AudioOutput;
class Mixer;
class NotchState;

// The Home row's volume widget: the sound panel in its compact form (output picker, system
// volume, the applications' volumes), filling the widget. The outputs and the volume are read
// again each time it appears.
class VolumeWidget final : public QWidget {
    Q_OBJECT
public:
    VolumeWidget(NotchState& state, AudioOutput& output, Mixer& mixer, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    AudioOutput& output_;
};
