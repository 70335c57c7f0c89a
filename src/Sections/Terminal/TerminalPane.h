#pragma once

#include "Platform/Scheduler.h"

#include <QRectF>
#include <QWidget>

#include <array>

class NotchState;
class Shell;
class ShellHost;

// The Terminal section: the one terminal in a dark rounded card, with Clear and Restart
// buttons while the pointer is over the card. Showing it starts the shell and, 0.35 s later,
// gives the terminal the keyboard; in the demo mode it shows a fixed transcript instead.
class TerminalPane final : public QWidget {
    Q_OBJECT
public:
    // `demo`: the demo mode's transcript in place of the live terminal.
    TerminalPane(NotchState& state, Shell& shell, bool demo, QWidget* parent = nullptr);

    // The card in a pane `width` wide: `paneWidth` × 236 at the top centre.
    static QRectF cardRect(double width, double paneWidth);
    // What the card's margins leave for the terminal.
    static QRectF contentRect(const QRectF& card);
    // The button row of `size`, 8 points in from the card's top and right edges.
    static QRectF buttonsRect(const QRectF& card, const QSizeF& size);

    bool hover() const { return hover_; }
    // Why no shell runs, as the card says it; empty while one runs, and in the demo mode.
    QString reason() const;
    // The five lines the demo mode shows, with their opacities.
    struct Line {
        const char* text;
        double opacity;
    };
    static const std::array<Line, 5>& transcript();

    static constexpr double cardHeight = 236;
    static constexpr double focusDelay = 0.35;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setHover(bool hover);
    void layOut();
    void syncShell();
    void focusStep();
    void paintTranscript(QPainter& painter, const QRectF& area);

    NotchState& state_;
    Shell& shell_;
    bool demo_;
    ShellHost* host_ = nullptr;
    QWidget* buttons_ = nullptr;
    bool hover_ = false;
    Scheduler::Handle focus_;
};
