#pragma once

#include "Sections/Clipboard/ClipButton.h"

// The small control that takes an item out of the history: on a card a black close sign on a
// white circle, on a row a light cross in an 18-point square.
class RemoveButton final : public ClipButton {
    Q_OBJECT
public:
    enum class Look { card, row };
    RemoveButton(Look look, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};
