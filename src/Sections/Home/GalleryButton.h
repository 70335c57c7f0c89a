#pragma once

#include "Kit/IslandButton.h"

#include <QColor>
#include <QFont>

#include <functional>

// A text button of the edit gallery's top bar (the topic chips and Done): the text on a filled
// capsule, padded sideways, which is also its hit shape; pressing dips it.
class GalleryButton final : public IslandButton {
    Q_OBJECT
public:
    GalleryButton(const QString& text, const QFont& font, double padding, double height, std::function<void()> action,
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
