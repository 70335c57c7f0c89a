#include "Kit/Scroll.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Home/Widgets/HoldButton.h"
#include "Sections/Home/Widgets/TaskRow.h"
#include "Sections/Home/Widgets/TaskTimes.h"
#include "Sections/Home/Widgets/TasksWidget.h"
#include "Services/Tasks.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Monday 2 March 2026, in the machine's own zone, as the widget reads the clock.
QDateTime at(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

QDateTime berlin(QDate day, int hour, int minute, int offsetHours)
{
    return QDateTime(day, QTime(hour, minute), Qt::OffsetFromUTC, offsetHours * 3600);
}

// The widget over its own store, drawn on black as the island shows it.
struct Rig : TempConfig {
    explicit Rig(const QDateTime& now = at(2, 9)) : time(now)
    {
        // The stored list arrives from the store's worker.
        QVERIFY(QTest::qWaitFor([this] { return tasks.ready(); }));
        backdrop.resize(232, 112);
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(QPalette(Qt::black));
        widget = new TasksWidget(tasks, &backdrop);
        backdrop.show();
    }
    void type(const QString& text)
    {
        widget->field()->setText(text);
        QTest::keyClick(widget->field(), Qt::Key_Return);
    }
    void click(const QString& name) { widget->button(name)->click(); }
    QImage picture(const QString& name)
    {
        QImage image = Render::toImage(backdrop);
        Render::savePng(image, name);
        return image;
    }

    VirtualTime time;
    Tasks tasks{store};
    QWidget backdrop;
    TasksWidget* widget = nullptr;
};

// Animations run while it lives, on virtual frames.
struct Moving {
    Moving() { Motion::setAnimationsOff(false); }
    ~Moving() { Motion::setAnimationsOff(true); }
    VirtualFrames frames;
};

TransitionLayer* layerOver(const QWidget* target)
{
    for (auto* layer : target->parentWidget()->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly))
        if (layer->target() == target)
            return layer;
    return nullptr;
}

// A layer that has played is deleted later, and the widget it took out after it.
void dropDeleted()
{
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The horizontal extent of what is lit in rows `top` to `bottom` of a picture at ratio 2, in points.
std::pair<double, double> litSpan(const QImage& image, int top, int bottom)
{
    int left = image.width(), right = -1;
    for (int y = top * 2; y < bottom * 2; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 2) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left / 2.0, (right + 1) / 2.0};
}

// How much light a square of the picture holds above a row's faint fill.
long light(const QImage& image, const QRect& box)
{
    long sum = 0;
    for (int y = box.top() * 2; y <= box.bottom() * 2 + 1; ++y)
        for (int x = box.left() * 2; x <= box.right() * 2 + 1; ++x)
            sum += std::max(0, qGray(image.pixel(x, y)) - 24);
    return sum;
}

} // namespace

class TasksWidgetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { setAppLanguage(QStringLiteral("en")); }
    void clockSteps_data();
    void clockSteps();
    void preset_data();
    void preset();
    void deadline_data();
    void deadline();
    void when_data();
    void when();
    void returnAddsWithColourAndDeadline();
    void blankEntryChangesNothing();
    void chooserKeepsItsChoiceUntilAnAdd();
    void chooserTakesClicksAtItsButtons_data();
    void chooserTakesClicksAtItsButtons();
    void lateChoiceIsOverdueAtOnce();
    void rowsFollowTheStore();
    void longListMakesRowsOnlyNearSight();
    void twinShowsOnce();
    void longTitleTakesTheLinesItShows_data();
    void longTitleTakesTheLinesItShows();
    void knobRepeatsWhileHeld();
    void removedRowGoesOutAndTheRestSlideUp();
    void lastRowGivesWayToTheEmptyText();
    void chooserComesInFromItsTop();
    void tickSwapsItsSymbol();
    void refusedTaskIsNotShown_data();
    void refusedTaskIsNotShown();
    void onlyTheRefusedTaskComesBack_data();
    void onlyTheRefusedTaskComesBack();
    void pictures_data();
    void pictures();
};

void TasksWidgetTest::initTestCase() { Motion::setAnimationsOff(true); }

void TasksWidgetTest::clockSteps_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");

    QTest::newRow("evening") << 1080 << 0 << "18:00";
    QTest::newRow("no leading zero") << 545 << 0 << "9:05";
    QTest::newRow("plus") << 1080 << 1 << "18:15";
    QTest::newRow("minus at midnight wraps back") << 0 << -1 << "23:45";
    QTest::newRow("plus at 23:45 wraps round") << 1425 << 1 << "0:00";
    QTest::newRow("many steps back") << 30 << -5 << "23:15";
}

void TasksWidgetTest::clockSteps()
{
    QFETCH(int, minutes);
    QFETCH(int, steps);
    QFETCH(QString, text);
    QCOMPARE(TaskTimes::clock(TaskTimes::stepped(minutes, steps)), text);
}

void TasksWidgetTest::preset_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("minutes");

    QTest::newRow("morning") << QTime(9, 0) << 600;
    QTest::newRow("22:40 gives 23:00") << QTime(22, 40) << 1380;
    QTest::newRow("23:40 stays at 23:00") << QTime(23, 40) << 1380;
    QTest::newRow("just after midnight") << QTime(0, 1) << 60;
}

void TasksWidgetTest::preset()
{
    QFETCH(QTime, now);
    QFETCH(int, minutes);
    QCOMPARE(TaskTimes::preset(now), minutes);
}

void TasksWidgetTest::deadline_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("tomorrow");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QDateTime>("due");

    // Berlin leaves winter time on 29 March 2026 (02:00 → 03:00) and returns on 25 October
    // (03:00 → 02:00).
    const QDate spring(2026, 3, 29);
    const QDate autumn(2026, 10, 25);
    QTest::newRow("today") << berlin(QDate(2026, 3, 2), 9, 0, 1) << false << 1080 << berlin(QDate(2026, 3, 2), 18, 0, 1);
    QTest::newRow("tomorrow") << berlin(QDate(2026, 3, 2), 9, 0, 1) << true << 1080 << berlin(QDate(2026, 3, 3), 18, 0, 1);
    QTest::newRow("tomorrow, over the spring change") << berlin(spring.addDays(-1), 22, 0, 1) << true << 1080
                                                      << berlin(spring, 18, 0, 2);
    QTest::newRow("a time the spring day skips") << berlin(spring, 1, 0, 1) << false << 150 << berlin(spring, 3, 0, 2);
    QTest::newRow("just before the gap") << berlin(spring, 1, 0, 1) << false << 105 << berlin(spring, 1, 45, 1);
    QTest::newRow("a time the autumn day has twice") << berlin(autumn, 0, 30, 2) << false << 150 << berlin(autumn, 2, 30, 2);
    QTest::newRow("after the autumn change") << berlin(autumn, 0, 30, 2) << false << 180 << berlin(autumn, 3, 0, 1);
    QTest::newRow("today in Berlin while UTC is still yesterday") << berlin(QDate(2026, 3, 3), 0, 30, 1) << false << 600
                                                                  << berlin(QDate(2026, 3, 3), 10, 0, 1);
}

void TasksWidgetTest::deadline()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, tomorrow);
    QFETCH(int, minutes);
    QFETCH(QDateTime, due);
    const QTimeZone zone("Europe/Berlin");
    QVERIFY(zone.isValid());
    const auto found = TaskTimes::deadline(now, tomorrow, minutes, zone);
    QVERIFY(found);
    QCOMPARE(found->toUTC(), due.toUTC());
}

void TasksWidgetTest::when_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<QString>("text");

    const QDateTime none;
    QTest::newRow("due today") << "en" << at(2, 8) << at(2, 18, 5) << "by 18:05";
    QTest::newRow("due today, two-digit hour") << "en" << at(2, 8) << at(2, 7, 30) << "by 07:30";
    QTest::newRow("due another day") << "en" << at(2, 8) << at(3, 18) << "by 3 Mar, 18:00";
    QTest::newRow("due today, Russian") << "ru" << at(2, 8) << at(2, 18) << "до 18:00";
    QTest::newRow("due another day, Russian") << "ru" << at(2, 8) << at(3, 18) << "до 3 мар., 18:00";
    QTest::newRow("just added") << "en" << at(2, 9) << none << "1 sec. ago";
    QTest::newRow("created a moment ahead") << "en" << at(2, 9).addSecs(5) << none << "0 sec. ago";
    QTest::newRow("minutes") << "en" << at(2, 8, 45) << none << "15 min. ago";
    QTest::newRow("hours") << "en" << at(1, 20) << none << "13 hr. ago";
    QTest::newRow("days") << "en" << QDateTime(QDate(2026, 2, 27), QTime(9, 0)) << none << "3 days ago";
    QTest::newRow("minutes, Russian") << "ru" << at(2, 8, 45) << none << "15 мин. назад";
}

void TasksWidgetTest::when()
{
    QFETCH(QString, language);
    QFETCH(QDateTime, created);
    QFETCH(QDateTime, due);
    QFETCH(QString, text);
    Tasks::Item item{QUuid::createUuid(), QStringLiteral("a"), false, 0, created, std::nullopt};
    if (due.isValid())
        item.due = due;
    QCOMPARE(TaskTimes::when(item, at(2, 9), language), text);
}

void TasksWidgetTest::returnAddsWithColourAndDeadline()
{
    Rig rig;
    rig.click("color");
    rig.click("color");
    rig.click("time");
    QVERIFY(rig.widget->picking());
    QCOMPARE(rig.widget->minutes(), 600);
    rig.click("tomorrow");
    rig.click("plus");
    rig.click("confirm");
    QVERIFY(!rig.widget->picking());
    QVERIFY(rig.widget->timed());

    rig.type(QStringLiteral("  Call the bank "));

    QCOMPARE(rig.tasks.items().size(), 1);
    const Tasks::Item& added = rig.tasks.items().first();
    QCOMPARE(added.title, QStringLiteral("Call the bank"));
    QCOMPARE(added.color, 2);
    QCOMPARE(added.due, std::optional<QDateTime>(at(3, 10, 15)));
    QVERIFY(rig.widget->field()->text().isEmpty());
    QVERIFY(!rig.widget->timed());
    // The colour stays for the next task, and after colour 4 comes 0 again.
    QCOMPARE(rig.widget->colorIndex(), 2);
    for (int i = 0; i < 3; ++i)
        rig.click("color");
    QCOMPARE(rig.widget->colorIndex(), 0);
    rig.type(QStringLiteral("Second"));
    QVERIFY(!rig.tasks.items().first().due);
    QCOMPARE(rig.tasks.items().first().color, 0);
}

void TasksWidgetTest::blankEntryChangesNothing()
{
    Rig rig;
    rig.click("time");
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\n\n")}) {
        rig.type(blank);
        rig.click("add");
    }
    QVERIFY(rig.tasks.items().isEmpty());
    QVERIFY(!rig.store.has(QStringLiteral("tasks")));
    // The chooser and the deadline stay as they were.
    QVERIFY(rig.widget->picking());
    QVERIFY(rig.widget->timed());
}

void TasksWidgetTest::chooserKeepsItsChoiceUntilAnAdd()
{
    Rig rig(at(2, 22, 40));
    rig.click("time");
    QCOMPARE(rig.widget->minutes(), 1380);
    rig.click("tomorrow");
    rig.click("minus");
    rig.click("time");
    QVERIFY(!rig.widget->picking());
    rig.time.setNow(at(2, 23, 50));
    rig.click("time");
    QCOMPARE(rig.widget->minutes(), 1365);
    QVERIFY(rig.widget->tomorrow());

    rig.click("noTime");
    QVERIFY(!rig.widget->timed());
    QVERIFY(!rig.widget->picking());
    rig.type(QStringLiteral("untimed"));
    QVERIFY(!rig.tasks.items().first().due);

    // After a task is added the next opening presets the next full hour of today again.
    rig.time.setNow(at(3, 7, 10));
    rig.click("time");
    QCOMPARE(rig.widget->minutes(), 480);
    QVERIFY(!rig.widget->tomorrow());
}

void TasksWidgetTest::chooserTakesClicksAtItsButtons_data()
{
    QTest::addColumn<bool>("withTask");
    QTest::newRow("empty list") << false;
    QTest::newRow("a task") << true;
}

// Clicks go through the window to whatever lies at each button's place, as the pointer's do.
void TasksWidgetTest::chooserTakesClicksAtItsButtons()
{
    QFETCH(bool, withTask);
    Rig rig(at(2, 9, 10));
    if (withTask)
        rig.type(QStringLiteral("first"));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.backdrop));
    auto clickAt = [&](const QString& name) {
        QAbstractButton* button = rig.widget->button(name);
        QTest::mouseClick(rig.backdrop.windowHandle(), Qt::LeftButton, {},
            button->mapTo(&rig.backdrop, button->rect().center()));
    };
    clickAt("time");
    QVERIFY(rig.widget->picking());
    clickAt("tomorrow");
    QVERIFY(rig.widget->tomorrow());
    clickAt("plus");
    QCOMPARE(rig.widget->minutes(), 615);
    clickAt("confirm");
    QVERIFY(!rig.widget->picking());
    QVERIFY(rig.widget->timed());
}

void TasksWidgetTest::lateChoiceIsOverdueAtOnce()
{
    Rig rig(at(2, 23, 40));
    rig.click("time");
    rig.type(QStringLiteral("late"));
    const Tasks::Item item = rig.tasks.items().first();
    QCOMPARE(item.due, std::optional<QDateTime>(at(2, 23)));
    QVERIFY(TaskTimes::overdue(item, at(2, 23, 40)));
    rig.tasks.toggle(item);
    QVERIFY(!TaskTimes::overdue(rig.tasks.items().first(), at(2, 23, 40)));
}

void TasksWidgetTest::rowsFollowTheStore()
{
    Rig rig;
    rig.type(QStringLiteral("first"));
    rig.type(QStringLiteral("second"));
    QList<TaskRow*> rows = rig.widget->rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0)->item().title, QStringLiteral("second"));
    QVERIFY(rows.at(0)->y() < rows.at(1)->y());

    rows.at(1)->tickButton()->click();
    QCOMPARE(rig.tasks.items().at(1).done, true);
    QCOMPARE(rig.widget->rows().at(1)->item().done, true);

    // The remove button shows only while the pointer is over the row.
    QVERIFY(rows.at(0)->removeButton()->isHidden());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(rows.at(0), &enter);
    QVERIFY(!rows.at(0)->removeButton()->isHidden());
    rows.at(0)->removeButton()->click();
    QCOMPARE(rig.tasks.items().size(), 1);
    rig.widget->rows().first()->removeButton()->click();
    QVERIFY(rig.tasks.items().isEmpty());
    QVERIFY(rig.widget->rows().isEmpty());
}

// Two tasks with one id, as a list read from its file may hold: the first shows, and the second
// takes no place, near sight or far below it.
void TasksWidgetTest::twinShowsOnce()
{
    Rig rig;
    const QUuid near = QUuid::createUuid();
    const QUuid far = QUuid::createUuid();
    QList<Tasks::Item> items;
    for (int i = 0; i < 40; ++i)
        items.append({QUuid::createUuid(), QStringLiteral("task %1").arg(i), false, i % 5, at(2, 8), std::nullopt});
    items[0].id = near;
    items[2].id = near;
    items[30].id = far;
    items[39].id = far;
    rig.tasks.setItems(items);
    dropDeleted();
    const QList<TaskRow*> rows = rig.widget->rows();
    QCOMPARE(rows.at(0)->item().title, QStringLiteral("task 0"));
    QCOMPARE(rows.at(2)->item().title, QStringLiteral("task 0"));
    QCOMPARE(rows.at(3)->item().title, QStringLiteral("task 3"));
    const int oneLine = TaskRow::heightFor(QStringLiteral("task 0"), rig.widget->width());
    QCOMPARE(rows.at(3)->y(), 2 * (oneLine + 5));
    QCOMPARE(rig.widget->findChild<Scroll*>()->content()->height(), 38 * (oneLine + 5) - 5);
}

// 15,000 tasks: rows are made for what is in sight or near it, as the list opens, scrolls and
// changes; a title far down is measured once it comes near.
void TasksWidgetTest::longListMakesRowsOnlyNearSight()
{
    Rig rig;
    QList<Tasks::Item> items;
    for (int i = 0; i < 15000; ++i)
        items.append({QUuid::createUuid(), QStringLiteral("task %1").arg(i), false, i % 5, at(2, 8), std::nullopt});
    const QString longTitle = QStringLiteral("The last task of all has a title long enough to take two lines");
    items.last().title = longTitle;
    rig.tasks.setItems(items);
    const auto made = [&] { return rig.widget->findChildren<TaskRow*>().size(); };
    const int oneLine = TaskRow::heightFor(QStringLiteral("task 0"), rig.widget->width());
    QList<TaskRow*> rows = rig.widget->rows();
    QVERIFY2(rows.size() >= 2 && made() <= 8, qPrintable(QString::number(made())));
    QCOMPARE(rows.at(0)->item().title, QStringLiteral("task 0"));
    QCOMPARE(rows.at(1)->pos(), QPoint(0, oneLine + 5));

    auto* area = rig.widget->findChild<QScrollArea*>();
    QScrollBar* bar = area->verticalScrollBar();
    for (int steps = 0; bar->value() < bar->maximum() && steps < 10; ++steps)
        bar->setValue(bar->maximum());
    dropDeleted();
    rows = rig.widget->rows();
    QVERIFY2(made() <= 8, qPrintable(QString::number(made())));
    QCOMPARE(rows.last()->item().title, longTitle);
    const TaskRow* before = rows.at(rows.size() - 2);
    QCOMPARE(rows.last()->height(), TaskRow::heightFor(longTitle, rig.widget->width()));
    QVERIFY(rows.last()->height() > oneLine);
    QCOMPARE(rows.last()->y(), before->y() + before->height() + 5);
    QCOMPARE(rows.last()->y() + rows.last()->height(), rig.widget->findChild<Scroll*>()->content()->height());

    // Ticking and removing in sight change their rows only.
    rows.last()->tickButton()->click();
    QVERIFY(rig.tasks.items().last().done);
    QVERIFY(rig.widget->rows().last()->item().done);
    rig.tasks.remove(rig.tasks.items().at(14998));
    dropDeleted();
    QCOMPARE(rig.tasks.items().size(), 14999);
    QVERIFY2(made() <= 8, qPrintable(QString::number(made())));
    QCOMPARE(rig.widget->rows().at(rig.widget->rows().size() - 2)->item().title, QStringLiteral("task 14997"));
}

// Only as much of a title is laid out as its two lines show, with more where spaces take the
// room: the lines are those of the whole title.
void TasksWidgetTest::longTitleTakesTheLinesItShows_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lines");
    QTest::newRow("one long word") << QString(10000, 'x') << 2;
    QTest::newRow("many words") << QStringLiteral("word ").repeated(2000) << 2;
    QTest::newRow("spaces between two words") << QStringLiteral("short") + QString(5000, ' ') + QStringLiteral("end") << 2;
}

void TasksWidgetTest::longTitleTakesTheLinesItShows()
{
    QFETCH(QString, title);
    QFETCH(int, lines);
    QCOMPARE(TaskRow::heightFor(title, 232), TaskRow::heightOf(lines));
}

void TasksWidgetTest::knobRepeatsWhileHeld()
{
    VirtualTime time;
    int steps = 0;
    HoldButton knob(QStringLiteral("plus"), HoldButton::knob, HoldButton::steady, [&] { ++steps; });
    knob.show();

    // A click let go before 0.4 s is one step.
    QTest::mousePress(&knob, Qt::LeftButton);
    QCOMPARE(steps, 1);
    time.advance(0.39);
    QTest::mouseRelease(&knob, Qt::LeftButton);
    time.advance(5);
    QCOMPARE(steps, 1);

    QTest::mousePress(&knob, Qt::LeftButton);
    QVERIFY(knob.held());
    time.advance(0.399);
    QCOMPARE(steps, 2);
    time.advance(0.001);
    QCOMPARE(steps, 3);
    time.advance(0.09);
    QCOMPARE(steps, 4);
    time.advance(0.9);
    QCOMPARE(steps, 14);
    // Let go outside the knob: the repeat ends all the same.
    QTest::mouseRelease(&knob, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(!knob.held());
    time.advance(1);
    QCOMPARE(steps, 14);

    // A knob that goes away while held stops repeating.
    QTest::mousePress(&knob, Qt::LeftButton);
    knob.hide();
    time.advance(1);
    QCOMPARE(steps, 15);
}

void TasksWidgetTest::removedRowGoesOutAndTheRestSlideUp()
{
    Rig rig;
    for (const char* title : {"third", "second", "first"})
        rig.type(QString::fromLatin1(title));
    const QList<TaskRow*> rows = rig.widget->rows();
    const int from = rows.at(2)->y();
    const int to = rows.at(1)->y();
    const QRect place(rows.at(1)->mapTo(&rig.backdrop, QPoint()), rows.at(1)->size());
    // A band across the row's top, which the row below does not reach on its way up.
    const int bandTop = place.top() + 4;
    const int bandBottom = place.top() + 10;
    const auto [restLeft, restRight] = litSpan(rig.picture(QStringLiteral("tasksWidget-three")), bandTop, bandBottom);
    Moving moving;
    QPointer<TaskRow> gone = rows.at(1);
    rig.tasks.remove(gone->item());

    // The row itself goes at once; its picture fades and shrinks about its centre in its place.
    QVERIFY(gone->isHidden());
    TransitionLayer* layer = layerOver(gone);
    QVERIFY(layer);
    QCOMPARE(layer->geometry(), gone->geometry());
    moving.frames.advance(0.08);
    const QImage during = rig.picture(QStringLiteral("tasksWidget-removing"));
    const auto [left, right] = litSpan(during, bandTop, bandBottom);
    QVERIFY2(left > restLeft + 2 && right < restRight - 2, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    QVERIFY(rows.at(2)->y() < from);
    QVERIFY(rows.at(2)->y() > to);
    QCOMPARE(rows.at(2)->glide().target(), QPoint(0, to));

    moving.frames.advance(2);
    dropDeleted();
    QVERIFY(!gone);
    QCOMPARE(rows.at(2)->y(), to);
    QVERIFY(rig.widget->findChildren<TransitionLayer*>().isEmpty());
    QCOMPARE(moving.frames.runningCount(), 0);
}

void TasksWidgetTest::lastRowGivesWayToTheEmptyText()
{
    Rig rig;
    rig.type(QStringLiteral("only"));
    Moving moving;
    QPointer<TaskRow> gone = rig.widget->rows().first();
    auto* list = rig.widget->findChild<Scroll*>();
    rig.tasks.remove(gone->item());
    // The list fades out as a whole, the row in it, rather than vanishing with its last row.
    QVERIFY(list->isHidden());
    QVERIFY(layerOver(list));
    moving.frames.advance(0.06);
    const QImage during = rig.picture(QStringLiteral("tasksWidget-removing-last"));
    QVERIFY(light(during, QRect(4, 44, 60, 10)) > 0);
    moving.frames.advance(2);
    dropDeleted();
    const QImage after = rig.picture(QStringLiteral("tasksWidget-removed-last"));
    QVERIFY(!gone);
    QVERIFY(rig.widget->findChildren<TransitionLayer*>().isEmpty());
    QVERIFY(light(after, QRect(60, 68, 112, 16)) > 0);
}

void TasksWidgetTest::chooserComesInFromItsTop()
{
    Rig rig;
    const int top = 39;
    Moving moving;
    // The first opening: the chooser has never been shown before.
    rig.click("time");
    QWidget* chooser = rig.widget->button("confirm")->parentWidget();
    QVERIFY(chooser->isHidden());
    QVERIFY(layerOver(chooser));
    // It comes in showing the preset time, not rolling to it from the time before.
    const QImage coming = TransitionLayer::picture(chooser);
    moving.frames.advance(0.05);
    const QImage during = rig.picture(QStringLiteral("tasksWidget-chooser-coming"));
    moving.frames.advance(2);
    dropDeleted();
    QVERIFY(chooser->isVisible());
    QVERIFY(!layerOver(chooser));
    QCOMPARE(coming, TransitionLayer::picture(chooser));
    const QImage full = rig.picture(QStringLiteral("tasksWidget-chooser-rest"));
    // Narrower than at rest on both sides, and hanging from the same top edge.
    const auto [restLeft, restRight] = litSpan(full, top, top + 12);
    const auto [left, right] = litSpan(during, top, top + 12);
    QVERIFY2(left > restLeft + 1 && right < restRight - 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    QVERIFY(litSpan(during, top, top + 1).second > 0);

    // Confirming lets it go out the same way.
    rig.click("confirm");
    QVERIFY(chooser->isHidden());
    QVERIFY(layerOver(chooser));
    moving.frames.advance(2);
    dropDeleted();
    QVERIFY(!layerOver(chooser));
    QVERIFY(chooser->isHidden());
}

void TasksWidgetTest::tickSwapsItsSymbol()
{
    Rig rig;
    rig.type(QStringLiteral("tick me"));
    TaskRow* row = rig.widget->rows().first();
    const QRect tick(row->tickButton()->mapTo(&rig.backdrop, QPoint()), row->tickButton()->size());
    const long open = light(rig.picture(QStringLiteral("tasksWidget-tick-before")), tick);
    Moving moving;
    rig.tasks.toggle(row->item());
    // The old circle shrinks and fades before the filled one grows in: on the way there is a
    // moment with little of either.
    long least = open;
    for (int frame = 0; frame < 20; ++frame) {
        moving.frames.advance(1.0 / 60);
        const QImage image = Render::toImage(rig.backdrop);
        if (frame == 2 || frame == 6)
            Render::savePng(image, QStringLiteral("tasksWidget-tick-%1").arg(frame));
        least = std::min(least, light(image, tick));
    }
    moving.frames.advance(2);
    const long done = light(rig.picture(QStringLiteral("tasksWidget-tick-after")), tick);
    QVERIFY(done > open);
    QVERIFY2(least < open / 3, qPrintable(QStringLiteral("%1 of %2").arg(least).arg(open)));
}

void TasksWidgetTest::pictures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scene");

    for (const char* language : {"en", "ru"})
        for (const char* scene : {"empty", "list", "chooser"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(language, scene))) << language << scene;
}

void TasksWidgetTest::pictures()
{
    QFETCH(QString, language);
    QFETCH(QString, scene);
    setAppLanguage(language);
    Rig rig;
    if (scene == "list") {
        rig.tasks.setItems({
            {QUuid::createUuid(), QStringLiteral("Send the <b>invoice</b> to the printing house before lunch"), false, 0,
                at(2, 8), at(2, 8, 30)},
            {QUuid::createUuid(), QStringLiteral("Water the plants"), true, 1, at(2, 7), std::nullopt},
            {QUuid::createUuid(), QStringLiteral("Book tickets"), false, -1, at(1, 7), at(3, 18)},
        });
        rig.widget->field()->setFocus();
    }
    if (scene == "chooser") {
        rig.click("color");
        rig.click("color");
        rig.click("time");
    }
    const QImage image = rig.picture(QStringLiteral("tasksWidget-%1-%2").arg(scene, language));
    QCOMPARE(image.size(), QSize(464, 224));
    // Something is drawn below the entry line: the empty text, the rows or the chooser.
    int lit = 0;
    for (int y = 90; y < 210; ++y)
        for (int x = 0; x < image.width(); x += 2)
            lit += qGray(image.pixel(x, y)) > 60;
    QVERIFY(lit > 40);
}

void TasksWidgetTest::refusedTaskIsNotShown_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("notice");

    QTest::newRow("the disk refuses") << false << QStringLiteral("Not saved: the disk refused it");
    QTest::newRow("the list's file is full") << true << QStringLiteral("Not saved: the list is full");
}

void TasksWidgetTest::refusedTaskIsNotShown()
{
    QFETCH(bool, full);
    QFETCH(QString, notice);
    VirtualTime time(at(2, 9));
    QTemporaryDir dir;
    // Settings in a folder that cannot be made: every write fails.
    QFile blocker(dir.filePath(QStringLiteral("settings")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    Defaults store(full ? dir.filePath(QStringLiteral("defaults.json")) : dir.filePath(QStringLiteral("settings/defaults.json")));
    Tasks tasks(store);
    QVERIFY(QTest::qWaitFor([&] { return tasks.ready(); }));
    int count = 0;
    if (full) {
        // Tasks of the longest title the field takes, each character written as \u0001, up to
        // just below what the list's file may hold.
        QList<Tasks::Item> items;
        for (count = 0; count < 341; ++count)
            items.append({QUuid::createUuid(), QString(32767, QChar(1)), false, 0, at(2, 8), std::nullopt});
        tasks.setItems(items);
    }
    TasksWidget widget(tasks);
    // Two bytes a character: more than the room left.
    const QString title(full ? 24000 : 12, QChar(0x0416));
    widget.field()->setText(title);
    QTest::keyClick(widget.field(), Qt::Key_Return);
    tasks.waitForSaves();

    QCOMPARE(tasks.items().size(), count);
    QVERIFY(std::none_of(tasks.items().cbegin(), tasks.items().cend(), [&](const Tasks::Item& item) { return item.title == title; }));
    QCOMPARE(widget.notice(), notice);
    // The text is back in the field for another try.
    QCOMPARE(widget.field()->text(), title);
    time.advance(TasksWidget::noticeSeconds);
    QVERIFY(widget.notice().isEmpty());
}

void TasksWidgetTest::onlyTheRefusedTaskComesBack_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("field");

    QTest::newRow("a tick") << false << QString();
    QTest::newRow("a new task") << true << QStringLiteral("third");
}

// A task added, stored and removed before the disk refuses a later change is not the change
// refused: only a task whose adding went back comes back into the field.
void TasksWidgetTest::onlyTheRefusedTaskComesBack()
{
    QFETCH(bool, adding);
    QFETCH(QString, field);
    Rig rig;
    rig.type(QStringLiteral("first"));
    rig.type(QStringLiteral("second"));
    rig.tasks.remove(rig.tasks.items().at(0));
    rig.tasks.waitForSaves();
    QCOMPARE(rig.tasks.items().size(), 1);
    // A folder where the file goes: every write is refused.
    QVERIFY(QFile::remove(rig.tasks.path()));
    QVERIFY(QDir().mkdir(rig.tasks.path()));
    if (adding)
        rig.type(QStringLiteral("third"));
    else
        rig.tasks.toggle(rig.tasks.items().at(0));
    rig.tasks.waitForSaves();
    QCOMPARE(rig.widget->notice(), QStringLiteral("Not saved: the disk refused it"));
    QCOMPARE(rig.widget->field()->text(), field);
    QCOMPARE(rig.tasks.items().size(), 1);
    QVERIFY(!rig.tasks.items().at(0).done);
}

QTEST_MAIN(TasksWidgetTest)
#include "tst_tasksWidget.moc"
