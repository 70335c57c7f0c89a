#pragma once

#include "Island/Live.h"
#include "Services/Activity.h"
#include "Services/Media.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class NotchState;

// The closed island: one row as high as the notch with the live activity's picture left of the
// notch and its value right of it, and for three activities a second element under the row
// (the alarm card, the notice card, or the scrolling line of a new track). It draws the
// activity it is given; which one wins is the island's choice. Elements come and go with a
// scale-and-fade about their centre along the change's animation, and stay on the edges as the
// island's width moves.
class ClosedView final : public QWidget {
    Q_OBJECT
public:
    explicit ClosedView(NotchState& state, QWidget* parent = nullptr);

    // Shows `live` with the values of the player, the activity hub, battery and focus timer.
    void show(Live live);

    enum class Mark { none, cover, bolt, timer, calendar, speaker, orb, peek, bars, battery, timeLeft, minutes, meter, siri };
    enum class Below { none, alarm, notice, song };

    QWidget* leading() const { return leading_.widget; }
    QWidget* trailing() const { return trailing_.widget; }
    QWidget* below() const { return below_.widget; }

    // What shows left and right of the notch.
    static std::pair<Mark, Mark> marks(Live live, Peek peek);
    // What shows under the row.
    static Below belowFor(Live live, bool ended, bool notice, bool songLine);
    // The cover's side for a notch `notchHeight` high: 9 less, within 14...22.
    static double coverSide(double notchHeight);
    // The line of a new track: the announced song, else the playing track; "artist - title", or
    // the title alone without an artist.
    static std::optional<QString> songLine(const std::optional<Activity::Song>& song,
        const std::optional<Media::Track>& track);
    // "12 min" / "12 мин".
    static QString minutesText(int minutes);
    // The volume symbol and how many of its waves are lit.
    static QString speakerSymbol(double volume);

    static constexpr double leadingPadding = 9;
    static constexpr double trailingPadding = 10;
    static const QColor orange;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Side { leading, trailing, below };
    struct Slot {
        Side side;
        Mark mark = Mark::none;
        Below kind = Below::none;
        QPointer<QWidget> widget;
    };
    struct Placed {
        QPointer<QWidget> widget;
        Side side;
    };

    QWidget* make(Mark mark);
    QWidget* makeBelow(Below kind);
    void refresh(Slot& slot);
    void replace(Slot& slot, QWidget* next);
    void layOut();
    QRect frameOf(QWidget* widget, Side side) const;
    double rowHeight() const;

    NotchState& state_;
    Live live_ = Live::none;
    Slot leading_{Side::leading, Mark::none, Below::none, {}};
    Slot trailing_{Side::trailing, Mark::none, Below::none, {}};
    Slot below_{Side::below, Mark::none, Below::none, {}};
    QUuid noticeId_;
    QList<Placed> placed_;
};
