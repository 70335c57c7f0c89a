#pragma once

#include "Kit/Glyph.h"
#include "Kit/PressedLook.h"
#include "Sections/Tray/FittedTitle.h"

#include <QAbstractButton>

#include <functional>

// A wide capsule of the Tray's action column: a glyph and a title, near-black on white for the
// main action, white on a faint capsule otherwise. A disabled one is drawn dimmed.
class TrayAction final : public QAbstractButton {
    Q_OBJECT
public:
    TrayAction(const QString& title, Glyph glyph, bool main, std::function<void()> action, QWidget* parent = nullptr);

    bool main() const { return main_; }
    // The title as the capsule shows it.
    FittedTitle title() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Glyph glyph_;
    bool main_;
    PressedLook dip_{this};
};
