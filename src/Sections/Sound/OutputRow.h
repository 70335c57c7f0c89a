#pragma once

#include "Kit/Glyph.h"
#include "Motion/Animated.h"
#include "Services/AudioOutput.h"

#include <QWidget>

#include <functional>

// One output device in the sound panel's list: its glyph on a tile, its name, and a check mark
// when it is the current output. A click runs `action`. Hovering and selection move along the
// quick curve.
class OutputRow final : public QWidget {
    Q_OBJECT
public:
    OutputRow(const AudioOutput::Device& device, bool selected, double height, QWidget* parent = nullptr);

    // The panel's glyph for an output's symbol name.
    static Glyph glyph(const QString& symbol);

    const AudioOutput::Device& device() const { return device_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // How far the row has gone into its selected and hovered looks, 0 to 1.
    double selection() const { return selection_.value(); }
    double hover() const { return hoverShare_.value(); }
    std::function<void()> action = [] {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHover(bool hover);

    AudioOutput::Device device_;
    bool selected_;
    bool hover_ = false;
    Animated<double> selection_;
    Animated<double> hoverShare_{this, 0.0};
};
