#pragma once

#include <QWidget>

// The "BETA" badge beside the notifications page's title and sidebar row: white on a selected
// (accent-filled) row, orange elsewhere.
class BetaBadge final : public QWidget {
    Q_OBJECT
public:
    explicit BetaBadge(bool onColor, QWidget* parent = nullptr);

    static QSizeF size();
    static void paint(QPainter& painter, const QRectF& box, bool onColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool onColor_;
};
