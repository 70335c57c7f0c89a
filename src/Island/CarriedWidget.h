#pragma once

#include "Kit/Shadow.h"
#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The copy of a Home widget carried with the pointer while the row is rearranged: a card
// lifted off the panel with a deep shadow, a slight tilt and enlargement; a red rim, a minus
// badge and a smaller, fainter card while letting go would take the widget off the row; flat
// again while it lands in its slot. It springs up as soon as it shows. Takes no pointer events.
class CarriedWidget final : public QWidget {
    Q_OBJECT
public:
    CarriedWidget(Widget widget, bool removing, bool landing, QWidget* parent = nullptr);

    Widget widget() const { return widget_; }
    void setRemoving(bool removing);
    void setLanding(bool landing);
    // The widget's own picture, drawn on the card; the Home section hands it over.
    void setBody(const QPixmap& body);
    // Places the card's centre at `centre` (parent coordinates).
    void centreAt(QPointF centre);

    // The card before scaling: the widget's row width plus 20 by 132.
    static QSizeF cardSize(Widget widget);

    // The look for how lifted the card is and how far it is being removed (each 0...1).
    struct Look {
        double scale;
        double tilt;
        double opacity;
        double shadowOpacity;
        double shadowRadius;
        double shadowDrop;
    };
    static Look look(double lifted, double removing);

    // The rim for how far the card is being removed (0...1): 1 wide in faint white at rest,
    // 1.6 wide in red when removing.
    struct Rim {
        double width;
        QColor color;
    };
    static Rim rim(double removing);
    // The rim as drawn now.
    Rim rim() const { return rim(removingShare_.value()); }
    // The card's corner radius; its corners are continuous.
    static constexpr double radius = 22;

    // Room round the card for its shadow, enlargement, tilt and badge.
    static constexpr double room = 44;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCard(QPainter& painter, double lifted, double removing);

    // What the card's picture depends on; while only the card's place changes it stays.
    struct LayerKey {
        double lifted = -1;
        double removing = -1;
        double ratio = 0;
        qint64 body = 0;
        bool operator==(const LayerKey&) const = default;
    };

    Widget widget_;
    bool removing_;
    bool landing_;
    bool up_ = false;
    Animated<double> lifted_{this, 0.0};
    Animated<double> removingShare_;
    Shadow shadow_;
    QPixmap body_;
    // The card as last drawn: a carried card moves with every pointer move but seldom
    // changes its look, so moves only place this picture again.
    QImage layer_;
    LayerKey layerKey_;
};
