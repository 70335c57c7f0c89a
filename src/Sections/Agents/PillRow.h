#pragma once

#include "Motion/Animated.h"
#include "Services/Agents.h"

#include <memory>
#include <vector>

// The pills of the running row as they are drawn. A pill belongs to its process: a new one
// comes in from transparent at 0.9 of its size about its centre, one whose process is gone (or
// no longer shown) goes out the same way where it last stood, and the others glide to their new
// places, all along the curve of the change that moved them.
class PillRow {
public:
    explicit PillRow(QWidget* owner) : owner_(owner) {}
    PillRow(const PillRow&) = delete;
    PillRow& operator=(const PillRow&) = delete;

    // The sessions shown and their pills' places, as AgentsView::running gives them.
    void set(const QList<Agents::Session>& sessions, const QList<QRectF>& places);
    void paint(QPainter& painter, const QPointF& origin) const;

    // How much of process `id`'s pill shows: 1 at rest, 0 when it has none.
    double presence(int id) const;
    // Pills drawn, the leaving ones included.
    int size() const { return int(pills_.size()); }

private:
    struct Pill {
        Pill(QWidget* owner, const Agents::Session& shown, const QRectF& startPlace)
            : session(shown), place(owner, startPlace), presence(owner, 0.0)
        {
        }
        Agents::Session session;
        Animated<QRectF> place;
        Animated<double> presence;
        bool gone = false;
    };

    QWidget* owner_;
    std::vector<std::unique_ptr<Pill>> pills_;
};
