#pragma once

#include <QWidget>

// A symbol on a neutral rounded tile of side `size`: corner radius 0.3 × size, symbol at
// 0.48 × size.
class IconTile final : public QWidget {
    Q_OBJECT
public:
    IconTile(const QString& symbol, double size, QWidget* parent = nullptr);

    static double radius(double size) { return 0.3 * size; }
    static double symbolSize(double size) { return 0.48 * size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double size_;
};
