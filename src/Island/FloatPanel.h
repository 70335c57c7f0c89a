#pragma once

#include <QPainterPath>
#include <QWidget>

#include <functional>

// A borderless panel that floats outside the island (the pocket, the clipboard strip): above
// ordinary windows, on every desktop, without a taskbar entry. It can take the keyboard, which
// a bare frameless tool window would refuse; a panel made with `activates` false still never
// takes it just by being shown. Everything else about it is set by whoever makes it.
class FloatPanel final : public QWidget {
    Q_OBJECT
public:
    explicit FloatPanel(bool activates);

    // Makes `view` fill the panel.
    void setContent(QWidget* view);
    // Shows the panel on every desktop, above other windows.
    void present();
    // What the content draws on, for a panel of a size. Without a compositor translucent pixels
    // show black: the window then keeps only this.
    void setOutline(std::function<QPainterPath(QSizeF)> outline);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMask();

    std::function<QPainterPath(QSizeF)> outline_;
};
