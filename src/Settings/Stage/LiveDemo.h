#pragma once

#include "Motion/Animated.h"
#include "Settings/Stage/IslandPicture.h"
#include "Settings/Stage/StageDemo.h"
#include "Settings/Stage/StageTransition.h"

#include <QPointer>

#include <optional>

class Bars;
class Config;
class QGraphicsProxyWidget;

// The "Around the island" page's stage: the live activities that are switched on, two beats
// each, on a miniature closed island, with the island's own equaliser bars for music.
class LiveDemo final : public StageDemo {
    Q_OBJECT
public:
    enum class Act { music, song, charging, timer, volume, event };
    struct Switches {
        bool music, songChange, charging, timer, volume, calendar;
    };
    struct Look {
        QSizeF size;
        double radius;
    };

    LiveDemo(Config& config, QWidget* canvas);

    static QList<Act> acts(const Switches& on);
    static std::optional<Act> act(int tick, const QList<Act>& acts);
    static Look look(std::optional<Act> act);
    static QString caption(std::optional<Act> act);
    // The value at the right of the island ("84%", "24:59", "65", "12 min"); empty for the acts
    // that show the bars.
    static QString trailingText(Act act);

    std::optional<Act> current() const;

    bool moving() const override;
    QRegion area(double time) const override;

protected:
    void refresh() override;
    void draw(QPainter& painter) override;

private:
    Switches switches() const;
    void placeBars();

    Config& config_;
    Animated<QSizeF> size_;
    Animated<double> radius_;
    QPointer<Bars> bars_;
    QGraphicsProxyWidget* barsItem_;
    StageTransition caption_;
    IslandPicture island_;
};
