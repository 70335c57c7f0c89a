#pragma once

#include "Kit/IslandButton.h"
#include "Model/Choices.h"

// One item of the dots menu. At rest a 6 × 6 dot, the selected one a 16 × 6 bar; under the
// pointer it grows into a 20 high pill with the section's symbol and title. The whole 20 high
// frame answers the pointer.
class DotLabel final : public IslandButton {
    Q_OBJECT
public:
    DotLabel(Pane pane, QWidget* parent = nullptr);

    Pane pane() const { return pane_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    QSizeF frameSize() const override;
    QSizeF restingFrameSize() const override;

    static constexpr double frameHeight = 20;

    // The pill for a hover share and a selected share (each 0...1), the title `titleWidth` wide.
    static QSizeF pill(double hover, double selected, double titleWidth);
    // The pill's fill: white at 0.95 selected, 0.2 hovered, 0.36 at rest.
    static double fill(double hover, double selected);

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    Pane pane_;
    bool selected_ = false;
    QString title_;
    double titleWidth_;
    Animated<double> selectedShare_{this, 0.0};
};
