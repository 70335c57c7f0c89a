#pragma once

#include <QWidget>

class QLabel;

// One row of a card: a title with an optional note under it (the text column at most 460 wide,
// wrapping), flexible space and the trailing control; every row but the card's last draws a
// divider under itself, inset 16 on both sides.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString& title, const QString& note, bool last, QWidget* control, QWidget* parent = nullptr);

    bool last() const { return last_; }
    QWidget* control() const { return control_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* noteLabel() const { return note_; }

    static constexpr int textWidth = 460;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool last_;
    QWidget* control_;
    QLabel* title_;
    QLabel* note_ = nullptr;
};
