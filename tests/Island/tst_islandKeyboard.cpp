#include "Island/NotchController.h"
#include "Island/NotchPanel.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "helpers/HelperProcess.h"
#include "helpers/TestDesktop.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

// A section view with a notes field, as the island's text-taking sections have.
class NotesView : public QWidget {
public:
    explicit NotesView(QWidget* parent) : QWidget(parent), field(new QLineEdit(this))
    {
        field->setGeometry(10, 10, 160, 28);
    }
    QLineEdit* field;
};

QPointer<NotesView> notes;

} // namespace

// The island's keyboard on a real X server, bare or with a window manager (the environment's
// QUILLMERE_TEST_WM names one to start), while another application's window has the keyboard:
// hovering and plain clicks leave it there; a click into a text field inside the island takes
// it, typed text and Escape reach the island, and closing gives it back.
class TestIslandKeyboard : public QObject {
    Q_OBJECT
private:
    TestDesktop desktop_;
    std::unique_ptr<QProcess> other_;
    NotchController* island_ = nullptr;

    // The other application's next key, or empty when none comes.
    QString otherKey()
    {
        if (!QTest::qWaitFor([&] { return other_->canReadLine(); }, 10000))
            return {};
        return QString::fromLatin1(other_->readLine()).trimmed();
    }

    void openByHover()
    {
        pointTo(QPoint(960, 6));
        QTRY_VERIFY_WITH_TIMEOUT(island_->state().isOpen() && notes && notes->isVisible(), 3000);
    }

    // What is typed reaches the field and not the other window; Escape closes the island and
    // lets the keyboard go.
    void typeIntoTheFieldThenEscape()
    {
        xdotool({"type", "hello"});
        QTRY_COMPARE_WITH_TIMEOUT(notes->field->text(), QString("hello"), 3000);
        QVERIFY(!other_->canReadLine());
        xdotool({"key", "Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(!island_->state().isOpen(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!island_->panel().isActiveWindow(), 3000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        QVERIFY(desktop_.start());
        SectionViews::install([](std::optional<Pane> pane, NotchState&, QWidget* parent) -> QWidget* {
            if (!pane)
                return nullptr;
            notes = new NotesView(parent);
            return notes.data();
        });
        island_ = startIslands();
        QVERIFY(island_);

        other_ = startHelper("clickTarget", {"100", "500", "500", "300"});
        QVERIFY(other_);
        // The window manager hands the keyboard over on a click; a bare server lets it follow
        // the pointer, which stays over the other window while nothing else is tested.
        clickAt(QPoint(300, 650));
        QCOMPARE(otherKey(), QString("click 300 650"));
        xdotool({"type", "a"});
        QCOMPARE(otherKey(), QString("key a"));
    }

    void cleanupTestCase()
    {
        other_.reset();
        QVERIFY(desktop_.stop());
    }

    void hoveringAndAPlainClickLeaveTheKeyboard()
    {
        openByHover();
        QVERIFY(!island_->panel().isActiveWindow());
        const QRect view(notes->mapToGlobal(QPoint(0, 0)), notes->size());
        const QPoint blank = view.bottomRight() - QPoint(20, 10);
        QVERIFY(!QRect(notes->field->mapToGlobal(QPoint(0, 0)), notes->field->size()).contains(blank));
        clickAt(blank);
        xdotool({"type", "b"});
        if (windowManagerRuns())
            QCOMPARE(otherKey(), QString("key b"));
        QVERIFY(island_->state().isOpen());
        QVERIFY(!island_->panel().isActiveWindow());
        QVERIFY(notes->field->text().isEmpty());
        pointTo(QPoint(300, 650));
        QTRY_VERIFY_WITH_TIMEOUT(!island_->state().isOpen(), 3000);
        other_->readAll();
    }

    void aClickIntoAFieldTakesTheKeyboardUntilEscapeGivesItBack()
    {
        openByHover();
        clickAt(notes->field->mapToGlobal(notes->field->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(island_->panel().isActiveWindow() && notes->field->hasFocus(), 3000);
        typeIntoTheFieldThenEscape();
        if (QTest::currentTestFailed())
            return;
        pointTo(QPoint(300, 650));
        xdotool({"type", "z"});
        QCOMPARE(otherKey(), QString("key z"));
    }

    // A view that asks for the keyboard by itself (the terminal, a moment after its hot key)
    // gets what is typed while the pointer rests on another window, with no click.
    void aViewThatTakesTheKeyboardGetsTypingWhileThePointerIsAway()
    {
        pointTo(QPoint(300, 650));
        island_->show(Pane::home);
        QTRY_VERIFY_WITH_TIMEOUT(island_->state().isOpen() && notes && notes->isVisible(), 3000);
        QVERIFY(island_->panel().passesThrough());
        notes->field->clear();
        island_->panel().becomeKey();
        notes->field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(island_->panel().isActiveWindow() && notes->field->hasFocus(), 3000);
        typeIntoTheFieldThenEscape();
        if (QTest::currentTestFailed())
            return;
        xdotool({"type", "z"});
        QCOMPARE(otherKey(), QString("key z"));
    }

    // Editing widgets takes the keyboard: Escape ends it and closes the island without reaching
    // the window behind the backdrop, which then gets the keyboard back.
    void escapeEndsWidgetEditing()
    {
        pointTo(QPoint(300, 650));
        NotchManager::shared().edit();
        QVERIFY(island_->state().editing());
        // The keyboard comes over in its own time.
        QVERIFY(QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 3000));
        xdotool({"key", "Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(!island_->state().isOpen(), 3000);
        QVERIFY(!island_->state().editing());
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::focusWindow(), 3000);
        xdotool({"type", "z"});
        QCOMPARE(otherKey(), QString("key z"));
    }
};

QTEST_MAIN(TestIslandKeyboard)
#include "tst_islandKeyboard.moc"
