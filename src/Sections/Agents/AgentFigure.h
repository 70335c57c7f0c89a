#pragma once

#include "Services/Agents.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

class QPainter;

// The pixel figure of an agent kind: ten by ten cells in the kind's colour, walking while the
// agent runs, asleep (eyes shut, colours muted) while it does not.
class AgentFigure : public QWidget {
    Q_OBJECT
public:
    AgentFigure(const Agents::Kind* kind, double size, QWidget* parent = nullptr);

    void setAsleep(bool asleep);
    void setStep(int step);
    QSize sizeHint() const override;

    // The ten rows, "." empty, "E" eye, anything else body.
    static QStringList rows(bool asleep, int step);
    // The side of one cell.
    static double cell(double size);
    // The square of row `row`, column `column` within a figure of `size` at the origin: centred
    // across, drawn from the top.
    static QRectF cellRect(double size, int row, int column);
    // The kind's colour, or grey for none; muted to 60 % saturation when asleep.
    static QColor colorOf(const Agents::Kind* kind, bool asleep);
    static void paint(QPainter& painter, const QPointF& at, const Agents::Kind* kind, double size, bool asleep, int step);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Agents::Kind* kind_;
    double size_;
    bool asleep_ = false;
    int step_ = 0;
};
