#pragma once

#include "Motion/FrameLoop.h"
#include "Services/Pomodoro.h"

#include <QWidget>

class PillButton;
class SymbolButton;

// The card under the closed island when a focus or break period has ended: a rocking bell, what
// ended and what comes next, a button that starts the next period and a close button. The card
// only asks; the focus timer decides (it stops the chime and starts or keeps the next period).
class AlarmRow final : public QWidget {
    Q_OBJECT
public:
    AlarmRow(Pomodoro::Mode ended, const QColor& orange, QWidget* parent = nullptr);

    Pomodoro::Mode ended() const { return ended_; }
    PillButton* startButton() const { return start_; }
    SymbolButton* closeButton() const { return close_; }

    struct Texts {
        QString title;
        QString hint;
        QString start;
    };
    static Texts texts(Pomodoro::Mode ended);
    // The bell's lean in degrees `elapsed` seconds after the card was shown.
    static double lean(double elapsed);

    static constexpr double cardHeight = 54;

Q_SIGNALS:
    // Stop the chime and start the next period unless it already runs.
    void startRequested();
    // Stop the chime; the next period stays paused.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Pomodoro::Mode ended_;
    QColor orange_;
    Texts texts_;
    PillButton* start_;
    SymbolButton* close_;
    FrameLoop loop_{this};
};
