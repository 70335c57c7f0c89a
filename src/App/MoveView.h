#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The move offer: a notch at the top, the program gliding towards the Applications folder with a
// wave of chevrons between them, a title, a line of explanation, and the two buttons.
class MoveView : public QWidget {
    Q_OBJECT
public:
    explicit MoveView(QWidget* parent = nullptr);

    // Where each part of the offer goes; the icon at rest, before it slides.
    struct Layout {
        QRectF icon;
        QRectF chevrons[3];
        QRectF folder;
        QRectF title;
        QRectF explanation;
        QRectF later;
        QRectF move;
    };
    bool busy() const { return busy_; }
    // The share of the copy made while busy, 0 to 1: it fills the Move button from the left.
    double progress() const { return progress_; }
    void setProgress(double share);

    Layout layout() const;
    QRectF laterButton() const;
    QRectF moveButton() const;

Q_SIGNALS:
    void movePressed();
    void laterPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool busy_ = false;
    double progress_ = 0;
    QTimer frames_;
    QElapsedTimer clock_;
};
