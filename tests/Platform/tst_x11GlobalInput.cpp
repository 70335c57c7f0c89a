#include "Platform/GlobalInput.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(PointerEvent)

namespace {

// xdotool returns once the server has taken the request, so its events are on their way.
void xdotool(const QStringList& arguments) { QCOMPARE(QProcess::execute("xdotool", arguments), 0); }

QList<PointerEvent> events(const QSignalSpy& spy)
{
    QList<PointerEvent> list;
    for (const QList<QVariant>& call : spy)
        list.append(call.first().value<PointerEvent>());
    return list;
}

} // namespace

// The desktop's pointer on a real X server (the program's one source of it, which lives as long
// as the program), moved and pressed through XTest as a device would:
// every move, press and release is announced in order, also when it was read off the
// connection together with the answer to a question about the pointer.
class TestX11GlobalInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display");
        xdotool({"mousemove", "600", "400"});
    }

    void devicesAreFollowed()
    {
        GlobalInput& input = GlobalInput::shared();
        QSignalSpy spy(&input, &GlobalInput::pointerEvent);
        xdotool({"mousemove_relative", "--", "30", "0"});
        QTRY_COMPARE(events(spy), QList<PointerEvent>{PointerEvent::moved});
        QCOMPARE(input.pointer(), QPointF(630, 400));
        xdotool({"mousedown", "1", "sleep", "0.05", "mousemove_relative", "--", "-30", "0", "sleep", "0.05", "mouseup", "1"});
        QTRY_COMPARE(events(spy).size(), 4);
        QCOMPARE(events(spy), QList<PointerEvent>({PointerEvent::moved, PointerEvent::leftDown, PointerEvent::leftDragged,
            PointerEvent::leftUp}));
        QCOMPARE(input.buttons(), Qt::NoButton);
    }

    // Asking where the pointer is reads what came before the answer off the socket; a press
    // among it is still announced, though nothing follows it.
    void aPressReadWithAnAnswerIsAnnounced()
    {
        GlobalInput& input = GlobalInput::shared();
        QSignalSpy spy(&input, &GlobalInput::pointerEvent);
        xdotool({"mousedown", "1"});
        input.pointer();
        QTRY_COMPARE_WITH_TIMEOUT(events(spy), QList<PointerEvent>{PointerEvent::leftDown}, 2000);
        QCOMPARE(input.buttons(), Qt::LeftButton);
        xdotool({"mouseup", "1"});
        input.pointer();
        QTRY_COMPARE_WITH_TIMEOUT(events(spy).size(), 2, 2000);
        QCOMPARE(input.buttons(), Qt::NoButton);
    }
};

QTEST_MAIN(TestX11GlobalInput)
#include "tst_x11GlobalInput.moc"
