#pragma once

#include "Kit/IslandButton.h"

#include <functional>

// A text button on a filled capsule 28 high, padded 12 on each side; the capsule answers the
// pointer and pressing dips it.
class PillButton final : public IslandButton {
    Q_OBJECT
public:
    PillButton(const QString& text, const QFont& font, const QColor& ink, const QColor& fill,
        std::function<void()> action, QWidget* parent = nullptr);

    QSizeF frameSize() const override;

    static constexpr double pillHeight = 28;
    static constexpr double padding = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    QColor ink_;
    QColor fill_;
};
