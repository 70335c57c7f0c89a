#include "Platform/GlobalInput.h"
#include "helpers/XcbPeer.h"

#include <QDragMoveEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <functional>

Q_DECLARE_METATYPE(PointerEvent)
Q_DECLARE_METATYPE(GlobalInput::DragList)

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

// A window of the test's own, on a connection of its own, that takes the drag selection as a
// drag's source does, and hands each event the connection brings to `handle`.
class DragOwner {
public:
    explicit DragOwner(std::function<void(const xcb_generic_event_t&)> handle)
        : c(xcb_connect(nullptr, nullptr)), handle_(std::move(handle))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window, internAtom(c, "XdndSelection"), XCB_CURRENT_TIME);
        xcb_flush(c);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                handle_(*event);
                free(event);
            }
        });
        poll_.start(5);
    }
    ~DragOwner() { xcb_disconnect(c); }

    xcb_connection_t* const c;
    xcb_window_t window = 0;

private:
    std::function<void(const xcb_generic_event_t&)> handle_;
    QTimer poll_;
};

// A drag source that names its types at once and gives its URL list only after `delay` ms, as a
// busy program does. Over a window it keeps each answer the window gives (accepted or not).
class SlowSource {
public:
    SlowSource(const QByteArray& list, int delay)
        : list_(list), delay_(delay), owner_([this](const xcb_generic_event_t& event) { handle(event); })
    {
        targets_ = atom("TARGETS");
        uriList_ = atom("text/uri-list");
        status_ = atom("XdndStatus");
    }

    // Brings the drag over `target` at `at` on the screen, offering only a URL list.
    void moveOver(xcb_window_t target, QPoint at)
    {
        tell(target, "XdndEnter", {owner_.window, 5u << 24, uriList_, 0, 0});
        tell(target, "XdndPosition", {owner_.window, 0, uint32_t(at.x() << 16 | at.y()), XCB_CURRENT_TIME, atom("XdndActionCopy")});
        xcb_flush(owner_.c);
    }

    QList<bool> answers;

private:
    void handle(const xcb_generic_event_t& event)
    {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if ((event.response_type & 0x7f) == XCB_CLIENT_MESSAGE && message.type == status_)
            answers.append(message.data.data32[1] & 1);
        if ((event.response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            if (request.target == uriList_)
                QTimer::singleShot(delay_, [this, request] { answer(request); });
            else
                answer(request);
        }
    }
    void tell(xcb_window_t target, const char* type, std::array<uint32_t, 5> data)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = atom(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(owner_.c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    }
    xcb_atom_t atom(const char* name) { return internAtom(owner_.c, name); }
    void answer(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property;
        if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, uriList_};
            xcb_change_property(owner_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request.target == uriList_) {
            xcb_change_property(owner_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, uriList_, 8,
                uint32_t(list_.size()), list_.constData());
        } else {
            property = XCB_ATOM_NONE;
        }
        notifySelection(owner_.c, request, property);
    }

    QByteArray list_;
    int delay_;
    DragOwner owner_;
    xcb_atom_t targets_ = 0;
    xcb_atom_t uriList_ = 0;
    xcb_atom_t status_ = 0;
};

// A drag source as Qt builds them: it takes the drag selection first, lists its types on its
// window `delay` ms later (a moment, or seconds when starved), and refuses every request stamped
// with a time it does not expect.
class ListingSource {
public:
    ListingSource(const QList<QByteArray>& types, int delay)
    {
        QList<xcb_atom_t> atoms;
        for (const QByteArray& type : types)
            atoms.append(internAtom(owner_.c, type.constData()));
        QTimer::singleShot(delay, [this, atoms] {
            xcb_change_property(owner_.c, XCB_PROP_MODE_REPLACE, owner_.window, internAtom(owner_.c, "XdndTypeList"),
                XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.constData());
            xcb_flush(owner_.c);
        });
    }

private:
    DragOwner owner_{[this](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) == XCB_SELECTION_REQUEST)
            notifySelection(owner_.c, reinterpret_cast<const xcb_selection_request_event_t&>(event), XCB_ATOM_NONE);
    }};
};

// A drag source that offers a long URL list and hands it over at once, or in pieces of `piece`
// bytes (INCR), of which it hands over only `pieces` when that is not -1: a program that hangs
// in the middle.
class LongListSource {
public:
    LongListSource(const QByteArray& list, int piece, int pieces)
        : list_(list), piece_(piece), left_(pieces), owner_([this](const xcb_generic_event_t& event) { handle(event); })
    {
        uriList_ = internAtom(owner_.c, "text/uri-list");
        const xcb_atom_t offered[] = {uriList_};
        xcb_change_property(owner_.c, XCB_PROP_MODE_REPLACE, owner_.window, internAtom(owner_.c, "XdndTypeList"),
            XCB_ATOM_ATOM, 32, 1, offered);
        xcb_flush(owner_.c);
    }

private:
    void handle(const xcb_generic_event_t& event)
    {
        const quint8 type = event.response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const auto request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            if (request.target != uriList_) {
                notifySelection(owner_.c, request, XCB_ATOM_NONE);
            } else if (piece_ == 0) {
                xcb_change_property(owner_.c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, uriList_, 8,
                    uint32_t(list_.size()), list_.constData());
                notifySelection(owner_.c, request, request.property);
            } else {
                // Each piece follows the deletion of the one before.
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(owner_.c, request.requestor, XCB_CW_EVENT_MASK, &events);
                const uint32_t size = uint32_t(list_.size());
                xcb_change_property(owner_.c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                    internAtom(owner_.c, "INCR"), 32, 1, &size);
                requestor_ = request.requestor;
                property_ = request.property;
                notifySelection(owner_.c, request, request.property);
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (change.window != requestor_ || change.atom != property_ || change.state != XCB_PROPERTY_DELETE
                || done_ || left_ == 0)
                return;
            --left_;
            const QByteArray next = list_.mid(sent_, piece_);
            xcb_change_property(owner_.c, XCB_PROP_MODE_REPLACE, requestor_, property_, uriList_, 8, uint32_t(next.size()),
                next.constData());
            xcb_flush(owner_.c);
            sent_ += next.size();
            done_ = next.isEmpty();
        }
    }

    QByteArray list_;
    int piece_;
    int left_;
    qsizetype sent_ = 0;
    bool done_ = false;
    xcb_window_t requestor_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    xcb_atom_t uriList_ = XCB_NONE;
    DragOwner owner_;
};

// A list of a thousand files with long names, which are put in `files`.
QByteArray longList(QList<QUrl>& files)
{
    QByteArray list;
    for (int i = 0; i < 1000; ++i) {
        files.append(QUrl::fromLocalFile(QStringLiteral("/tmp/long/%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(QString(200, 'n'))));
        list += files.last().toEncoded() + "\r\n";
    }
    return list;
}

// Takes a drag in while its URL list is not known, as the island's windows do, and then only a
// drag that brings a file.
class Catcher : public QWidget {
public:
    Catcher() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { dragMoveEvent(event); }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const QList<QUrl> urls = GlobalInput::shared().dragUrls();
        event->setAccepted(urls.isEmpty() || urls.first().isLocalFile());
    }
};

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

    // A drag source that gives its URL list late (a busy program) is still heard: the island
    // decides by that list whether a drag carries files.
    void aLateUrlListIsTaken()
    {
        GlobalInput& input = GlobalInput::shared();
        const int before = input.dragCount();
        SlowSource source("file:///tmp/late.txt\r\n", 400);
        QTRY_VERIFY(input.dragCount() > before);
        QTRY_COMPARE_WITH_TIMEOUT(input.dragUrls(), QList<QUrl>{QUrl("file:///tmp/late.txt")}, 3000);
        QVERIFY(input.dragTypes().contains("text/uri-list"));
    }

    // A source that lists its types after it took the selection, and answers no request, is
    // known by that list: a moment later, or seconds later while the button that drags is held.
    void typesListedLateAreRead_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("held");
        QTest::newRow("a moment late") << 150 << false;
        QTest::newRow("seconds late, the button held") << 2000 << true;
    }
    void typesListedLateAreRead()
    {
        QFETCH(int, delay);
        QFETCH(bool, held);
        GlobalInput& input = GlobalInput::shared();
        const auto release = qScopeGuard([held] {
            if (held)
                xdotool({"mouseup", "1"});
        });
        if (held) {
            xdotool({"mousedown", "1"});
            QTRY_COMPARE(input.buttons(), Qt::LeftButton);
        }
        const int before = input.dragCount();
        ListingSource source({"image/png", "image/jpeg", "image/bmp", "application/x-qt-image"}, delay);
        QTRY_VERIFY(input.dragCount() > before);
        QTRY_COMPARE_WITH_TIMEOUT(input.dragTypes(),
            (QStringList{"image/png", "image/jpeg", "image/bmp", "application/x-qt-image"}), delay + 3000);
    }

    // A window that answered a drag before its list came answers again once it has, with the
    // pointer still over it: the source acts at the drop on the latest answer it holds.
    void aWindowAnswersAgainOnceTheListComes_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("over");
        QTest::addColumn<QList<bool>>("answers");
        QTest::newRow("a web link") << QByteArray("https://example.org/page\r\n") << true << QList<bool>{true, false};
        QTest::newRow("a file") << QByteArray("file:///tmp/late.txt\r\n") << true << QList<bool>{true, true};
        // The pointer, and so the drag, has gone on: answering again would take it back.
        QTest::newRow("gone on") << QByteArray("https://example.org/page\r\n") << false << QList<bool>{true};
    }
    void aWindowAnswersAgainOnceTheListComes()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, over);
        QFETCH(QList<bool>, answers);
        GlobalInput& input = GlobalInput::shared();
        Catcher catcher;
        catcher.setGeometry(100, 100, 200, 100);
        catcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&catcher));
        xdotool({"mousemove", over ? "150" : "600", over ? "150" : "400"});
        const int before = input.dragCount();
        SlowSource source(list, 400);
        QTRY_VERIFY(input.dragCount() > before);
        source.moveOver(catcher.winId(), QPoint(150, 150));
        QTRY_COMPARE(source.answers, QList<bool>{true});
        QTRY_VERIFY_WITH_TIMEOUT(input.dragUrls() == QList<QUrl>{QUrl(QString::fromUtf8(list.trimmed()))}, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(source.answers, answers, 1000);
        // The list is read whole, so nothing more can make the window answer again; the display
        // hands answers over in order, so a move's own answer comes after any other it sent.
        QTRY_COMPARE(input.dragList(), GlobalInput::DragList::whole);
        source.moveOver(catcher.winId(), QPoint(150, 150));
        QTRY_COMPARE(source.answers.size(), answers.size() + 1);
        QCOMPARE(source.answers.mid(0, answers.size()), answers);
    }

    // A list far longer than the first look at it is read to its end, however its source hands
    // it over; one whose source stops midway keeps only its complete entries, and says so.
    void aLongListIsReadWhole_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<GlobalInput::DragList>("end");
        QTest::newRow("at once") << 0 << -1 << GlobalInput::DragList::whole;
        QTest::newRow("in pieces") << 65536 << -1 << GlobalInput::DragList::whole;
        QTest::newRow("in pieces, the source hangs") << 65536 << 3 << GlobalInput::DragList::cut;
    }
    void aLongListIsReadWhole()
    {
        QFETCH(int, piece);
        QFETCH(int, pieces);
        QFETCH(GlobalInput::DragList, end);
        QList<QUrl> files;
        const QByteArray list = longList(files);
        GlobalInput& input = GlobalInput::shared();
        QSignalSpy read(&input, &GlobalInput::dragListRead);
        const int before = input.dragCount();
        LongListSource source(list, piece, pieces);
        QTRY_VERIFY(input.dragCount() > before);
        QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, 5000);
        QCOMPARE(input.dragList(), end);
        const QList<QUrl> urls = input.dragUrls();
        if (end == GlobalInput::DragList::whole) {
            QCOMPARE(urls, files);
        } else {
            QVERIFY(!urls.isEmpty() && urls.size() < files.size());
            QCOMPARE(urls, files.first(urls.size()));
        }
    }

    // A list handed over in slow pieces tells from its first piece that it holds files, so the
    // island can take the drag in while the rest comes.
    void aListInPiecesShowsItsFirstEntries()
    {
        QList<QUrl> files;
        GlobalInput& input = GlobalInput::shared();
        const int before = input.dragCount();
        // One piece, then nothing until the piece limit of 2 s gives up on the rest.
        LongListSource source(longList(files), 65536, 1);
        QTRY_VERIFY(input.dragCount() > before);
        QTRY_VERIFY_WITH_TIMEOUT(!input.dragUrls().isEmpty(), 1500);
        QCOMPARE(input.dragList(), GlobalInput::DragList::reading);
        const QList<QUrl> urls = input.dragUrls();
        QCOMPARE(urls, files.first(urls.size()));
    }
};

QTEST_MAIN(TestX11GlobalInput)
#include "tst_x11GlobalInput.moc"
