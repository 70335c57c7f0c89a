#pragma once

#include <QWidget>

// The green banner above a page's cards that says what stays on the computer: a shield tile
// beside a bold title and a wrapping note, on a faint green rounded panel.
class PrivacyBanner final : public QWidget {
    Q_OBJECT
public:
    struct Sizes {
        double tile;      // the tile's side
        double radius;    // the tile's corner radius
        double symbol;    // the shield's font size
        double title;     // the title's font size
        double padding;   // around the row
    };

    PrivacyBanner(const QString& title, const QString& note, Sizes sizes, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Sizes sizes_;
};
