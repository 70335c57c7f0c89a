#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QPointer>
#include <QWidget>

class Config;
class InsideBar;
class NotchState;

// The open island's content: the section of the active pane (or the drop places while files
// are dragged over the island) in its content box below the notch strip, and over that strip
// the section bar of the in-island menu style and the hint shown while the Home widgets are
// rearranged. A section is built fresh each time it is shown and comes and goes with the focus
// transition. The view is as large as the open island and is centred in it.
class OpenView final : public QWidget {
    Q_OBJECT
public:
    OpenView(NotchState& state, Config& config, QWidget* parent = nullptr);

    void setTrayCount(int count);
    QWidget* section() const { return section_; }
    InsideBar* bar() const { return bar_; }

    // The hint's text box, left of the notch; nothing when no hint shows.
    struct Hint {
        double width;
        double band;
    };
    static std::optional<Hint> hint(double openWidth, double notchWidth, bool hasNotch, double extraWidth,
        bool editing, qsizetype widgets);
    // Where the section bar sits in a view `openWidth` wide.
    static QRectF barFrame(double openWidth, double notchHeight, bool hasNotch);
    // Makes `pane`'s section as a view shows it and draws it once where nothing shows it, at
    // pixel ratio `ratio`, then lets it go: what it draws for the first time (fonts, symbols,
    // its own pictures) is at hand when it first shows. It is drawn over the next turns, a part
    // a turn, unless `owner` goes first.
    static void rehearse(QObject* owner, NotchState& state, Pane pane, double ratio);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void layOut();
    QWidget* makeSection();

    NotchState& state_;
    Config& config_;
    QPointer<QWidget> section_;
    std::optional<Pane> shownPane_;
    bool dropping_ = false;
    InsideBar* bar_ = nullptr;
    Animated<double> hintShown_{this, 0.0};
    int trayCount_ = 0;
};
