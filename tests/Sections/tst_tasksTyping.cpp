#include "Island/NotchController.h"
#include "Island/NotchPanel.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/GlobalInput.h"
#include "Platform/Scheduler.h"
#include "Sections/Home/Widgets/TasksWidget.h"
#include "Services/Tasks.h"
#include "helpers/TestDesktop.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QtTest>

#include <algorithm>

namespace {

QPointer<TasksWidget> widget;

} // namespace

// The tasks widget inside the open island on a real X server (under the window manager the
// environment's QUILLMERE_TEST_WM names): a click into its field takes the keyboard, typing and
// Return add the task, and the stored list brings it back in a new start of the store.
class TasksTypingTest : public QObject {
    Q_OBJECT
private:
    TestDesktop desktop_;
    NotchController* island_ = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        QVERIFY(desktop_.start());
        SectionViews::install([](std::optional<Pane> pane, NotchState&, QWidget* parent) -> QWidget* {
            if (!pane)
                return nullptr;
            auto* host = new QWidget(parent);
            widget = new TasksWidget(Tasks::shared(), host);
            widget->move(20, 10);
            return host;
        });
        island_ = startIslands();
        QVERIFY(island_);
    }

    void cleanupTestCase()
    {
        QVERIFY(desktop_.stop());
    }

    void typingAndReturnAddAStoredTask()
    {
        pointTo(QPoint(960, 6));
        QTRY_VERIFY_WITH_TIMEOUT(island_->state().isOpen() && widget && widget->isVisible(), 3000);
        QLineEdit* field = widget->field();
        pointTo(field->mapToGlobal(field->rect().center()));
        xdotool({"click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(island_->panel().isActiveWindow() && field->hasFocus(), 3000);
        xdotool({"type", "Buy milk"});
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QString("Buy milk"), 3000);
        if (!qEnvironmentVariableIsEmpty("QUILLMERE_SHOT")) {
            QTest::qWait(300);
            QProcess::execute("import", {"-window", "root", qEnvironmentVariable("QUILLMERE_SHOT")});
        }
        xdotool({"key", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(Tasks::shared().items().size(), 1, 3000);
        QCOMPARE(Tasks::shared().items().first().title, QString("Buy milk"));
        QVERIFY(field->text().isEmpty());
        // The island stays open while its field has the keyboard, even with the pointer gone:
        // once it has been handed a move with the pointer away, and a wait of ours begun after
        // that and longer than its leave's (hold included) has run behind it.
        bool leftSeen = false;
        const QMetaObject::Connection watch =
            connect(&GlobalInput::shared(), &GlobalInput::pointerEvent, this, [&](PointerEvent event) {
                leftSeen = leftSeen || (event == PointerEvent::moved && !island_->contains(GlobalInput::shared().pointer()));
            });
        pointTo(QPoint(300, 650));
        QTRY_VERIFY_WITH_TIMEOUT(leftSeen, 3000);
        disconnect(watch);
        bool leaveHadItsChance = false;
        const Scheduler::Handle behindTheLeave =
            Scheduler::shared().after(std::max(0.0, Clock::secondsUntil(island_->state().holdUntil)) + 0.5,
                                      [&] { leaveHadItsChance = true; });
        QTRY_VERIFY_WITH_TIMEOUT(leaveHadItsChance, 5000);
        QVERIFY(island_->state().isOpen());

        // What a restart reads: the files written, through stores of their own.
        Tasks::shared().waitForSaves();
        Defaults::shared().waitForSaves();
        Defaults reread(Defaults::standardPath());
        Tasks restarted(reread);
        QVERIFY(QTest::qWaitFor([&] { return restarted.ready(); }));
        QCOMPARE(restarted.items().size(), 1);
        QCOMPARE(restarted.items().first().title, QString("Buy milk"));
    }
};

QTEST_MAIN(TasksTypingTest)
#include "tst_tasksTyping.moc"
