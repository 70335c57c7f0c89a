#pragma once

#include "Kit/PressedLook.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <functional>

// A text on a capsule, the whole capsule clickable, with the pressed dip: the Calendar's Allow,
// All day and Add event buttons. The label's opacity dims a button that is not ready. Like every
// button of the island it never takes the keyboard, so a click leaves typing where it was.
class TextButton final : public QAbstractButton {
    Q_OBJECT
public:
    TextButton(const QString& text, const QFont& font, double padding, double height, std::function<void()> action,
        QWidget* parent = nullptr);

    void setLook(const QColor& ink, const QColor& fill);
    void setLabelOpacity(double opacity);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QFont font_;
    double padding_;
    double height_;
    QColor ink_ = Qt::black;
    QColor fill_ = Qt::white;
    double labelOpacity_ = 1;
    PressedLook dip_{this};
};
