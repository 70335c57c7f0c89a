#pragma once

#include <QWidget>

// The Home row's system volume: a speaker that fills as the volume rises, the level in per
// cent, and a bar to press or drag to a new level. It shows the volume it is given and says
// which one the user chose; whoever owns the sound output connects the two.
class VolumeWidget final : public QWidget {
    Q_OBJECT
public:
    explicit VolumeWidget(QWidget* parent = nullptr);

    double volume() const { return volume_; }
    // The level shown, 0...1; no signal.
    void setVolume(double volume);
    // The level for a pointer at `x` over a bar from `left` to `right`, 0...1.
    static double levelAt(double x, double left, double right);
    // The bar, in widget coordinates.
    QRectF bar() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void volumeChosen(double volume);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void choose(double x);

    double volume_ = 0.5;
};
