// One frame of the Home pane at device pixel ratio 2 with five widgets, at rest and in edit mode
// while the second slot is carried towards the end of the row (the wiggling tiles, the sliding
// neighbours and the landing outline), rendered as the island draws them; the last case adds
// the carried copy of the widget that the island draws over the row.
#include "Island/CarriedWidget.h"
#include "Island/NotchState.h"
#include "Motion/Motion.h"
#include "Sections/Home/HomeRow.h"
#include "Sections/Home/HomeView.h"
#include "Sections/Home/RowDrag.h"
#include "Sections/Home/WidgetSlot.h"
#include "fakes/TempConfig.h"

#include <QPainter>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void homeFrame(benchmark::State& run)
{
    QStandardPaths::setTestModeEnabled(true);
    TempConfig desk;
    desk.config.setWidgets({Widget::notes, Widget::volume, Widget::player, Widget::pulse, Widget::timer});
    NotchState state(desk.config, desk.store);
    state.setScreenWidth(1920);
    const bool carrying = run.range(0) >= 1;
    const bool copy = run.range(0) == 2;
    state.setEditing(carrying);
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    backdrop.setPalette(QPalette(Qt::black));
    HomeView view(state, desk.config, &backdrop);
    const QSizeF content = state.contentSize();
    const QMargins room = view.contentsMargins();
    view.setGeometry(QRect(QPoint(0, 0), content.toSize()).marginsAdded(room).translated(room.left(), room.top()));
    backdrop.resize(view.geometry().size());
    backdrop.show();
    const QList<Widget> row = state.homeWidgets();
    if (carrying) {
        view.drag().change(row, 1, QSizeF(0, 0), state.rowFrame.center());
        view.drag().change(row, 1, QSizeF(420, 6), state.rowFrame.center() + QPointF(420, 6));
    }
    std::unique_ptr<CarriedWidget> carried;
    if (copy) {
        // The copy as it is carried once it has sprung up (nothing drives its spring here).
        Motion::setAnimationsOff(true);
        carried = std::make_unique<CarriedWidget>(row[1], false, false, &backdrop);
        Motion::setAnimationsOff(false);
        carried->setBody(view.row()->slots()[1]->snapshot());
        carried->centreAt(state.liftOrigin + QPointF(state.liftOffset().width(), state.liftOffset().height()));
        carried->show();
    }

    QImage frame(backdrop.size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : run) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        backdrop.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    run.SetLabel(QString("%1, %2 x %3 pt")
                     .arg(copy ? "a slot carried, with its copy" : carrying ? "a slot carried" : "at rest")
                     .arg(backdrop.width())
                     .arg(backdrop.height())
                     .toStdString());
}

} // namespace

// 0: the row at rest; 1: in edit mode with the second slot carried towards the end; 2: the
// same with the island's carried copy drawn over the row.
BENCHMARK(homeFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
