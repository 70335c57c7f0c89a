#pragma once

#include "Kit/KeptPicture.h"
#include "Kit/RollingText.h"
#include "Sections/Home/Widgets/AreaGraph.h"

#include <QColor>
#include <QWidget>

class Battery;
class Pulse;

// The Home widget of processor and battery history, 176 × 112: two cards side by side, the
// processor load and the battery charge (memory in use on a machine without a battery), each
// with its whole percentage and a scrolling graph. While it is shown it counts as one watcher
// of the sampling service, so nothing is read while no such widget is on screen.
class PulseWidget final : public QWidget {
    Q_OBJECT
public:
    // `green` and `amber` colour the processor card and a battery that is charging or not.
    PulseWidget(Pulse& pulse, Battery& battery, const QColor& green, const QColor& amber, QWidget* parent = nullptr);
    ~PulseWidget() override;

    QSize sizeHint() const override;

    struct Power {
        bool hasBattery = false;
        int level = 0;
        bool onAC = false;
        bool charging = false;
    };
    // Red for a low battery off mains power, else green while charging, else amber.
    static QColor powerColor(const Power& power, const QColor& green, const QColor& amber);
    // A value as its card shows it: 0.426 reads "43%".
    static QString percent(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    QRectF cardRect(int index) const;
    // Draws what of a card lies in `exposed`: a frame of a graph's glide repaints the graph alone.
    void paintCard(QPainter& painter, const QRegion& exposed, const QRectF& card, const QString& symbol,
        const RollingText& value, const QColor& color, AreaGraph& graph);
    // What of the symbol and the percentage lies in `exposed`, `header` being the card's top.
    void paintHeader(QPainter& painter, const QRegion& exposed, const QRectF& header, const QString& symbol,
        const RollingText& value, const QColor& color) const;
    // A card's background, its border and the line under its header, at the origin.
    static void paintCardBack(QPainter& painter, QSizeF size);
    // Where a card's percentage stands.
    QRect valueArea(int index) const;
    Power power() const;

    Pulse& pulse_;
    Battery& battery_;
    QColor green_;
    QColor amber_;
    AreaGraph cpuGraph_;
    AreaGraph powerGraph_;
    // The rolls' values belong to a hidden child: a frame of a roll repaints the percentage alone.
    QWidget* motion_ = new QWidget(this);
    RollingText cpuText_{motion_};
    RollingText powerText_{motion_};
    bool watching_ = false;
    // While the widget takes the values it is made with or appears with: nothing rolls to them.
    bool settling_ = true;
    bool hasBattery_ = false;
    // What paintCardBack() draws, which never changes: a frame of a roll or a glide repaints
    // a small part of a card.
    KeptPicture cardPicture_;
};
