/*
 * Fills itself with one compact SoundPanel and asks the audio output to refresh at each show
 * event, before QWidget handles that event.
 */
#include "Sections/Home/Widgets/VolumeWidget.h"

#include "Sections/Sound/SoundPanel.h"
#include "Services/AudioOutput.h"

#include <QVBoxLayout>

VolumeWidget::VolumeWidget(NotchState& state, AudioOutput& output, Mixer& mixer, QWidget* parent)
    : QWidget(parent), output_(output)
{
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new SoundPanel(true, state, output, mixer, this));
}

void VolumeWidget::showEvent(QShowEvent* event)
{
    output_.refresh();
    QWidget::showEvent(event);
}
