#pragma once

#include "Kit/Shadow.h"

#include <QWidget>

class InfoDot;
class QLabel;
class QVBoxLayout;

// A titled card of rows: the title in capitals over a rounded body filled with the card grey;
// a card with a note shows it through an info dot beside the title.
class SettingsCard final : public QWidget {
    Q_OBJECT
public:
    SettingsCard(const QString& title, const QString& note = QString(), QWidget* parent = nullptr);

    // Rows stack without spacing; the page passes `last` to the card's last row.
    void addRow(QWidget* row);
    QLabel* titleLabel() const { return title_; }
    InfoDot* infoDot() const { return dot_; }
    QWidget* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shadow shadow_;
    QLabel* title_;
    InfoDot* dot_ = nullptr;
    QWidget* body_;
    QVBoxLayout* rows_;
};
