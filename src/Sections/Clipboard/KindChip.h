#pragma once

#include "Sections/Clipboard/ClipButton.h"

// A filter chip of the list header: its title on a capsule, dark on white while selected. A
// change of selection made inside an animation (the section's filter change) blends along it.
class KindChip final : public ClipButton {
    Q_OBJECT
public:
    KindChip(const QString& title, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
    Animated<double> selection_{this, 0.0};
};
