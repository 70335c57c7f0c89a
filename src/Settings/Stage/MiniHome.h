#pragma once

#include "Model/Choices.h"

#include <QList>
#include <QObject>

#include <map>

class BodyPicture;
class Config;
class NotchState;
class QPainter;
class WidgetBody;

// The Home row in miniature: each widget's real view at 0.42 of its size (framed 48 high),
// 13 apart with a faint divider between each two. The views stay hidden on `canvas`; each is
// drawn small into a picture, taken again only when the widget changes (at most four times a
// second, and only while the canvas shows), so a still row costs one small picture a widget per
// frame.
class MiniHome final : public QObject {
    Q_OBJECT
public:
    MiniHome(NotchState& state, Config& config, QWidget* canvas);
    ~MiniHome() override;

    static constexpr double scale = 0.42;
    static double widgetWidth(Widget widget);
    // The row's width: the widgets' miniature widths and 13 between each two; 0 for none.
    static double width(const QList<Widget>& widgets);

    // Draws `widgets` centred in `box` ("No widgets" for none); the views of widgets not among
    // them go.
    void paint(QPainter& painter, const QRectF& box, const QList<Widget>& widgets, double opacity = 1);
    // The view drawn for `widget`, once it has been drawn.
    WidgetBody* body(Widget widget) const;

Q_SIGNALS:
    // A widget's picture was taken again: the row is to be drawn anew.
    void refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        WidgetBody* body = nullptr;
        BodyPicture* picture = nullptr;
    };
    Entry& entry(Widget widget);
    void setLive(bool live);

    NotchState& state_;
    Config& config_;
    QWidget* canvas_;
    std::map<Widget, Entry> entries_;
};
