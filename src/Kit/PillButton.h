#pragma once

#include "Kit/IslandButton.h"

#include <QColor>
#include <QFont>

#include <functional>

// A text button on a filled capsule, padded sideways; the capsule answers the pointer and
// pressing dips it.
class PillButton final : public IslandButton {
    Q_OBJECT
public:
    PillButton(const QString& text, const QFont& font, double padding, double height, std::function<void()> action,
        QWidget* parent = nullptr);

    QSizeF frameSize() const override;
    // How far the press has shrunk it now.
    double pressScale() const { return dip().scale(); }
    void setLook(const QColor& ink, const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    double padding_;
    double height_;
    QColor ink_;
    QColor fill_;
};
