#pragma once

#include "Model/Choices.h"

#include <QPointer>
#include <QWidget>

class Config;
class NotchState;

// The view of one Home widget at its natural size (its row width by 112): the row's slots,
// the gallery's cards and the carried copy all draw widgets through it. A widget whose view
// is not built yet shows as a faint tile of its width with its title.
class WidgetBody final : public QWidget {
    Q_OBJECT
public:
    WidgetBody(Widget widget, NotchState& state, Config& config, QWidget* parent = nullptr);
    ~WidgetBody() override;

    Widget widget() const { return widget_; }
    // For a view that draws the widget's picture instead (an edit-mode tile, a gallery card): the
    // widget stays shown, so it is laid out and follows its services as on screen, but stands
    // beyond its parent's edge, out of sight and out of the pointer's and the keyboard's reach.
    // Otherwise it stands at `place` in its parent.
    void setAside(bool aside, QPoint place = {});
    bool aside() const { return aside_; }
    // For a hidden widget whose picture is on screen (a miniature): it keeps up what it shows as
    // it would on screen, as a user of the sampling that runs only for widgets that show it.
    void setPictured(bool pictured);
    // The widget's own view; nothing for a placeholder.
    QWidget* view() const { return view_; }
    // The room round its frame a view draws in (its contents margins: the player's glow); the
    // body reaches that far past the frame too, and `place` is the frame's.
    QMargins room() const;
    // The widget's frame in the body, what a picture of it shows.
    QRect frame() const { return rect().marginsRemoved(room()); }
    QSize sizeHint() const override;

Q_SIGNALS:
    // Something the widget shows changed (one of the services it observes said so): a picture
    // taken of it may be out of date.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Passes `sender`'s change on as changed().
    template <typename Sender, typename Signal>
    void watch(Sender& sender, Signal signal)
    {
        connect(&sender, signal, this, &WidgetBody::changed);
    }

    Widget widget_;
    QPointer<QWidget> view_;
    bool aside_ = false;
    bool pictured_ = false;
};
