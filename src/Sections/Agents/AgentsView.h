#pragma once

#include "Kit/RollingText.h"
#include "Sections/Agents/LaneStrip.h"
#include "Sections/Agents/MoreChip.h"
#include "Sections/Agents/PillRow.h"
#include "Services/Agents.h"
#include "Services/Usage.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <map>
#include <memory>

class NotchState;

// The Agents section: pills for the agents running now, one lane per agent kind with its
// figure, name, day strip and tokens, an hour ruler under the strips, and today's total on the
// right. While it is on screen it keeps the detector's and the counter's polls running.
class AgentsView : public QWidget {
    Q_OBJECT
public:
    AgentsView(NotchState& state, Agents& agents, Usage& usage, QWidget* parent = nullptr);
    ~AgentsView() override;

    static constexpr double bandHeight = 144;

    // Token counts in short: 999, 1.5k, 152k, 12.4M.
    static QString round(qint64 tokens);
    // The kinds that get a lane: the command-line ones, and an application kind while it runs.
    static QList<const Agents::Kind*> laneKinds(const QList<Agents::Session>& sessions);
    // The slots a lane draws: the counter's for a command-line kind; for a running application,
    // every slot from its start (or midnight) to `now`.
    static QList<qint64> laneSlots(const Agents::Kind& kind, const Usage::Count& count,
        const QList<Agents::Session>& sessions, qint64 now);
    static qint64 total(const QMap<QString, Usage::Count>& counts);
    // Ten-minute steps from local midnight to `now`.
    static qint64 slotNow(const QDateTime& now);

    struct Lane {
        QRectF row;
        QRectF figure;
        QRectF name;
        QRectF strip;
        QRectF tokens;
    };
    struct Layout {
        QRectF running;
        QList<Lane> lanes;
        QRectF ruler;
        QRectF divider;
        QRectF caption;
        QRectF total;
        QRectF unit;
    };
    static Layout layout(double width, int lanes);

    // The pills' places in the running row at the origin `width` wide, and the "+N" chip's
    // (empty when there is none).
    struct Running {
        QList<QRectF> pills;
        QRectF chip;
    };
    static Running running(const QList<Agents::Session>& sessions, double width);

    QSize sizeHint() const override;

    // The running row's pills as drawn (for pictures and tests of their motion).
    const PillRow& pills() const { return pills_; }
    const MoreChip& chip() const { return chip_; }
    // Today's total as drawn: it rolls to each new count.
    const RollingText& totalText() const { return total_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setWatching(bool on);
    // Moves the pills, the chip, the strips and the total to the services' state, along the curve of the change
    // being made (the services publish inside the soft spring), or at once outside one.
    void follow();

    NotchState& state_;
    Agents& agents_;
    Usage& usage_;
    bool watching_ = false;
    PillRow pills_{this};
    MoreChip chip_{this};
    RollingText total_{this};
    qint64 shownTotal_ = 0;
    std::map<QString, std::unique_ptr<LaneStrip>> strips_;
};
