#pragma once

#include "Kit/RollingText.h"
#include "Motion/Animated.h"
#include "Platform/Scheduler.h"
#include "Services/Tasks.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class Scroll;
class TaskRow;

// The Home row's to-do list, 232 × 112: an entry line for a new task with its colour and an
// optional deadline, the deadline chooser (today or tomorrow, a time in quarter hours), and the
// scrolling list of tasks. The list is the store's; the rest is this view's own state.
class TasksWidget final : public QWidget {
    Q_OBJECT
public:
    explicit TasksWidget(Tasks& tasks, QWidget* parent = nullptr);
    ~TasksWidget() override;

    QSize sizeHint() const override { return {232, 112}; }
    // How long the notice of a refused change stays.
    static constexpr double noticeSeconds = 4;

    QLineEdit* field() const { return field_; }
    int colorIndex() const { return color_; }
    bool picking() const { return picking_; }
    bool timed() const { return timed_; }
    bool tomorrow() const { return tomorrow_; }
    int minutes() const { return minutes_; }
    // The deadline the next task gets.
    std::optional<QDateTime> due() const;
    // The rows made: those of the tasks in sight or within a list's height of it.
    QList<TaskRow*> rows() const;

    // The entry line's and the chooser's actions, as their buttons run them.
    void nextColor();
    void add();
    void open();
    void chooseDay(bool tomorrow);
    void step(int steps);
    void noTime();
    void confirm();

    // The notice of a change the store refused, while it shows; empty otherwise.
    QString notice() const;

    // The buttons, for tests and the screen checks: "color", "time", "add", "today", "tomorrow",
    // "noTime", "minus", "plus", "confirm".
    QAbstractButton* button(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Chooser;
    class Notice;
    void sync();
    void refused(Tasks::Refusal why, const QStringList& added);
    void placeRows();
    int rowHeight(const Tasks::Item& item, bool measure);
    void layOut();
    void fitList();
    void reveal(QWidget* part, bool& shown, bool show, const BlurFade& look, bool fadeIn = true);
    QColor accent() const;

    Tasks& tasks_;
    int color_ = 0;
    bool picking_ = false;
    bool timed_ = false;
    bool tomorrow_ = false;
    int minutes_ = 1080;
    QLineEdit* field_;
    Chooser* chooser_;
    Notice* notice_;
    Scheduler::Handle noticeEnds_;
    Scroll* scroll_;
    QWidget* list_;
    QHash<QUuid, TaskRow*> rows_;
    // Row heights by task, measured from the titles at `measuredWidth_` once a row has come near
    // sight; a task never near it counts as a row of one line.
    struct Measured {
        QString title;
        int height = 0;
    };
    QHash<QUuid, Measured> heights_;
    int measuredWidth_ = -1;
    int oneLine_ = 0;
    int listHeight_ = 0;
    bool chooserShown_ = false;
    bool listShown_ = false;
    // The opacity of "Nothing to do yet".
    Animated<double> empty_{this, 0.0};
    QHash<QString, QAbstractButton*> buttons_;
};
