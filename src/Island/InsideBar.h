#pragma once

#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QList>
#include <QWidget>

class Config;
class CornerButtons;
class NotchState;
class PaneTab;

// The section bar inside the island's top strip: a tab per section on the left, the corner
// buttons on the right, on either side of the notch. The selected tab's highlight slides from
// tab to tab.
class InsideBar final : public QWidget {
    Q_OBJECT
public:
    InsideBar(NotchState& state, Config& config, QWidget* parent = nullptr);

    void setTrayCount(int count);
    const QList<PaneTab*>& tabs() const { return tabs_; }
    CornerButtons* corners() const { return corners_; }
    QRectF highlight() const { return highlight_.value(); }

    static constexpr double tabSpacing = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void select();
    void layOut();
    QRectF tabFrame(qsizetype index) const;

    NotchState& state_;
    Config& config_;
    QList<Pane> panes_;
    QList<PaneTab*> tabs_;
    CornerButtons* corners_;
    int trayCount_ = 0;
    Animated<QRectF> highlight_{this, QRectF()};
};
