#pragma once

#include "Settings/Controls/SettingsRow.h"

#include <functional>

class QLabel;
class SettingsSlider;

// A row with a slider over an extra size, in steps of 2, and its value: "+N", or "Standard" at 0.
class SizeRow final : public SettingsRow {
    Q_OBJECT
public:
    SizeRow(const QString& title, double high, std::function<double()> get, std::function<void(double)> set,
        QWidget* parent = nullptr);

    // The value's label: "+12", or "Standard" at 0 (fractions dropped).
    static QString text(double value);
    SettingsSlider* slider() const { return slider_; }
    QLabel* label() const { return label_; }
    void refresh();

private:
    std::function<double()> get_;
    SettingsSlider* slider_;
    QLabel* label_;
};
