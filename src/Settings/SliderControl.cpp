/*
 * Puts a slider and a right-aligned value label side by side; the constructor starts the slider at
 * 0 and leaves the label empty.
 */
#include "Settings/SliderControl.h"

#include "Settings/Ink.h"
#include "Settings/SettingsSlider.h"
#include "Settings/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>

SliderControl::SliderControl(double low, double high, int sliderWidth, int valueWidth, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    slider_ = new SettingsSlider(low, high, 0, sliderWidth, this);
    value_ = new QLabel(this);
    value_->setFont(SystemFont::of(12));
    // A fixed width keeps the slider in place while the number gains or loses digits.
    value_->setFixedWidth(valueWidth);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = value_->palette();
    palette.setColor(QPalette::WindowText, Ink::secondary());
    value_->setPalette(palette);
    row->addWidget(slider_);
    row->addWidget(value_);
}
