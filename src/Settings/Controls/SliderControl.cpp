/*
 * Puts a continuous slider and an initially empty label side by side; nothing here links them, so
 * the text has to be set through value().
 */
#include "Settings/Controls/SliderControl.h"

#include "Settings/Controls/SettingsSlider.h"
#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>

SliderControl::SliderControl(double low, double high, int sliderWidth, int valueWidth, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    slider_ = new SettingsSlider(low, high, 0, sliderWidth, this);
    value_ = TextLabel::make(QString(), SystemFont::of(12), SettingsPalette::secondary(), this);
    // A fixed width keeps the layout still as the text changes length.
    value_->setFixedWidth(valueWidth);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(slider_);
    row->addWidget(value_);
}
