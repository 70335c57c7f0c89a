#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// A number of minutes with a pair of minus and plus buttons, kept within a range.
class MinuteStepper final : public QWidget {
    Q_OBJECT
public:
    MinuteStepper(int low, int high, QWidget* parent = nullptr);

    int value() const { return value_; }
    // Shows `minutes` without reporting it.
    void setValue(int minutes);
    QToolButton* down() const { return down_; }
    QToolButton* up() const { return up_; }
    QString text() const;

Q_SIGNALS:
    void stepped(int minutes);

private:
    void step(int by);

    int low_;
    int high_;
    int value_;
    QLabel* label_;
    QToolButton* down_;
    QToolButton* up_;
};
