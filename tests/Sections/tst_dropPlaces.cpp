/*
 * Checks where dragged files may be dropped on the island and what each place does with them. Some
 * tests call the delegate's decisions directly with a prepared state; others send Qt drag events
 * to the drop surface of a whole island and read the outcome from the state, the shared shelf and
 * a fake share service. In those, drop mode is begun first, then the drag enters and moves, then
 * the drop follows. The shelf and the dragging-out flag belong to the whole process, so they are
 * reset between tests.
 */
#include "App/SectionMaker.h"
#include "Island/DropSurface.h"
#include "Island/NotchDropDelegate.h"
#include "Island/NotchPanel.h"
#include "Island/SectionViews.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Sections/Tray/DropAction.h"
#include "Sections/Tray/DropWell.h"
#include "Sections/Tray/DropZonesView.h"
#include "Sections/Tray/FileTile.h"
#include "Sections/Tray/TrayView.h"
#include "Services/Shelf.h"
#include "fakes/FakeShare.h"
#include "fakes/ForeignDrag.h"
#include "fakes/IslandRig.h"
#include "fakes/Render.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The id is what a recorded send is compared with.
const ShareService::Device phone{"p1", "Phone"};

// Files of a test's own, in a folder that goes with it.
struct Files {
    QTemporaryDir dir;
    // The same name gives an equal URL each time it is made, which lets a row drop a file twice or
    // drop one the tray holds already.
    QUrl make(const QString& name)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write("data");
        return QUrl::fromLocalFile(dir.filePath(name));
    }
};

// An island open in drop mode with the program's own section views, and an empty tray.
struct DropRig : IslandRig {
    // The left button counts as held from the start, as it is during a real drag; with it up,
    // beginning a drop would lift the dragging-out flag.
    DropRig()
    {
        SectionViews::install(SectionMaker::make);
        Shelf::shared().clear();
        input.pressed = Qt::LeftButton;
    }
    ~DropRig()
    {
        Shelf::shared().clear();
        // The installed maker is global, so it is taken out again for whatever runs after this
        // rig.
        SectionViews::install({});
    }
    DropSurface& surface() { return controller->surface(); }
    // Qt's drag events carry positions within the surface, while the places below are given in
    // screen coordinates.
    QPoint local(QPointF global) const { return (global - QPointF(controller->surface().geometry().topLeft())).toPoint(); }

    // Another program's drag of `data`, which the drag watch has read; `asked` counts the times
    // anything asked its source again.
    std::unique_ptr<ForeignDrag> foreign(const QMimeData& data)
    {
        // The island can learn the types and URLs from the input alone: the drag object gets just
        // the format names and counts the requests made to it.
        input.types = data.formats();
        input.urls = data.urls();
        return std::make_unique<ForeignDrag>(data.formats());
    }
    // Sends a drag of `data` into the surface at `global`, then over each of `path`; returns
    // whether the surface took it on entering.
    bool drag(const QMimeData& data, QPointF global, const QList<QPointF>& path = {})
    {
        // The events keep a bare pointer to the drag's data, so it has to live until the last of
        // them is sent.
        const auto dragged = foreign(data);
        QDragEnterEvent enter(local(global), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&surface(), &enter);
        for (QPointF at : path) {
            QDragMoveEvent move(local(at), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&surface(), &move);
        }
        // Added up before the drag object goes, so the total spans the separate objects of a drag
        // and its drop.
        asked += dragged->asked;
        return enter.isAccepted();
    }
    // Sends the drop alone, with no enter or move before it; a test that needs the pointer tracked
    // calls drag() first.
    bool drop(const QMimeData& data, QPointF global)
    {
        const auto dragged = foreign(data);
        QDropEvent drop(local(global), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&surface(), &drop);
        asked += dragged->asked;
        return drop.isAccepted();
    }
    int asked = 0;
    // During a change of section the panel may hold two views of one type. A view whose parent is
    // marked as deleting is on its way out and is passed over. Visibility is judged relative to
    // the panel, so the panel itself need not be on screen. When no view qualifies the last one
    // found is returned, and null means there is none at all.
    template <typename View>
    View* shown() const
    {
        const QList<View*> views = controller->panel().findChildren<View*>();
        for (View* view : views) {
            if (!view->parent()->property("deleting").toBool() && view->isVisibleTo(&controller->panel()))
                return view;
        }
        return views.isEmpty() ? nullptr : views.last();
    }
};

// On a 1920 wide screen the open island's right column starts at x 1204: the tray left of it,
// sharing above y 91 (top inset 32) and converting below.
constexpr QPointF trayPlace(800, 100);
// At x 1300 the point is past 1204 and so in the right column, where y decides: 60 is above 91 and
// shares.
constexpr QPointF sharePlace(1300, 60);
// Same column, but y 140 is below 91, so this point converts.
constexpr QPointF convertPlace(1300, 140);

} // namespace

class TestDropPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setAnimationsOff(true); }
    void cleanup()
    {
        setAppLanguage("en");
        // A test that fails midway would leave this set, and later drags would then be refused as
        // the program's own.
        Shelf::draggingOut = false;
        Shelf::shared().clear();
    }

    void straight_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("dropping");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<Pane>("pane");
        QTest::addColumn<bool>("converting");
        QTest::addColumn<bool>("straight");
        // The one row that goes straight to the tray. Each row after it changes a single value, so
        // a failure points to the condition that was missed.
        QTest::newRow("open on the tray") << true << false << false << Pane::tray << false << true;
        QTest::newRow("closed") << false << false << false << Pane::tray << false << false;
        QTest::newRow("already dropping") << true << true << false << Pane::tray << false << false;
        QTest::newRow("editing widgets") << true << false << true << Pane::tray << false << false;
        QTest::newRow("another section") << true << false << false << Pane::calendar << false << false;
        QTest::newRow("the picker is up") << true << false << false << Pane::tray << true << false;
    }
    void straight()
    {
        QFETCH(bool, open);
        QFETCH(bool, dropping);
        QFETCH(bool, editing);
        QFETCH(Pane, pane);
        QFETCH(bool, converting);
        QFETCH(bool, straight);
        TempConfig temp;
        NotchState state(temp.config, temp.store);
        state.setOpen(open);
        state.setPane(pane);
        state.setDropping(dropping);
        state.setEditing(editing);
        if (converting)
            state.setConverting(QUrl::fromLocalFile("/tmp/a.png"));
        QCOMPARE(NotchDropDelegate::straight(state), straight);
    }

    // The one decision point: where each place puts the files, whether the drop counts as
    // taken, and what becomes of the island.
    void take_data()
    {
        QTest::addColumn<DropZone>("zone");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<int>("devices");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("tray");
        QTest::addColumn<QString>("converting");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("sent");
        QTest::newRow("tray") << DropZone::tray << QStringList{"a.txt", "b.txt"} << 0 << true
                              << QStringList{"a.txt", "b.txt"} << "" << true << 0;
        // The file is on the tray before the drop, so it must appear once afterwards, and the drop
        // still counts as taken.
        QTest::newRow("tray, a file held already")
            << DropZone::tray << QStringList{"held.txt"} << 0 << true << QStringList{"held.txt"} << "" << true << 0;
        // The second c.png is dropped from the list and the order is kept: c, a, c, b becomes c,
        // a, b. The picker gets the first file dropped, not the first by name.
        QTest::newRow("convert: all land, the first is offered")
            << DropZone::convert << QStringList{"c.png", "a.png", "c.png", "b.png"} << 0 << true
            << QStringList{"c.png", "a.png", "b.png"} << "c.png" << true << 0;
        QTest::newRow("share to the one device") << DropZone::airDrop << QStringList{"a.txt"} << 1 << true << QStringList{}
                                                 << "" << false << 1;
        // With two devices the drop is taken and the island closes, yet nothing has been sent: the
        // files go out at once just when there is a single device to choose.
        QTest::newRow("share to one of several") << DropZone::airDrop << QStringList{"a.txt"} << 2 << true << QStringList{}
                                                 << "" << false << 0;
        // A refused share leaves the island open and the files out of the tray.
        QTest::newRow("share with no device is refused")
            << DropZone::airDrop << QStringList{"a.txt"} << 0 << false << QStringList{} << "" << true << 0;
        QTest::newRow("nothing dropped") << DropZone::tray << QStringList{} << 0 << false << QStringList{} << "" << true << 0;
    }
    void take()
    {
        QFETCH(DropZone, zone);
        QFETCH(QStringList, dropped);
        QFETCH(int, devices);
        QFETCH(bool, taken);
        QFETCH(QStringList, tray);
        QFETCH(QString, converting);
        QFETCH(bool, open);
        QFETCH(int, sent);
        Files files;
        // Takes the first of the two devices, both or neither, as the row asks.
        FakeShare share(QList<ShareService::Device>{phone, {"t2", "Tab"}}.mid(0, devices));
        DropRig rig;
        Shelf::shared().add({files.make("held.txt")});
        if (!dropped.contains("held.txt"))
            Shelf::shared().clear();
        rig.controller->beginDrop();
        // Sets the place as a pointer over it would, so that the later check for no place shows it
        // was really cleared.
        withAnimation(Motion::soft, [&] { rig.state.setDropZone(zone); });
        QList<QUrl> urls;
        for (const QString& name : dropped)
            urls.append(files.make(name));

        QCOMPARE(NotchDropDelegate::take(urls, zone, rig.state), taken);
        // Reads the shelf afresh at each call, so the QTRY check below sees files that join while
        // it waits.
        const auto names = [] {
            QStringList held;
            for (const QUrl& url : Shelf::shared().items())
                held.append(url.fileName());
            return held;
        };
        // The files join once their paths are resolved, off the main thread.
        QTRY_COMPARE(names(), tray);
        QCOMPARE(rig.state.converting() ? rig.state.converting()->fileName() : QString(), converting);
        QCOMPARE(rig.state.isOpen(), open);
        // Drop mode ends in refused rows as well as in taken ones.
        QVERIFY(!rig.state.dropping());
        QVERIFY(!rig.state.dropZone());
        QCOMPARE(share.sent.size(), sent);
        // The files go in one send, in the order they were dropped, and not one send for each.
        if (sent)
            QCOMPARE(share.sent.first(), FakeShare::Sent({"p1", urls}));
        if (taken && zone != DropZone::airDrop)
            QCOMPARE(rig.state.pane(), Pane::tray);
    }

    // A file drag comes into the island from outside: the drop places show, follow the pointer,
    // and the drop puts the file in the tray and the Tray section on the island, where its tile
    // shows.
    void aDraggedFileLandsInTheTray()
    {
        Files files;
        FakeShare share;
        DropRig rig;
        const QUrl photo = files.make("photo.jpg");
        QMimeData data;
        data.setUrls({photo});
        rig.controller->beginDrop();
        // The path crosses the other two places and ends on the tray, so the checks below show
        // that the last position counts and that a place left behind goes dark.
        QVERIFY(rig.drag(data, trayPlace, {sharePlace, convertPlace, trayPlace}));
        QCOMPARE(rig.state.dropZone(), DropZone::tray);
        DropZonesView* places = rig.shown<DropZonesView>();
        QVERIFY(places);
        QVERIFY(places->well()->hot());
        QVERIFY(!places->convert()->hot());

        QVERIFY(rig.drop(data, trayPlace));
        QTRY_COMPARE(Shelf::shared().items(), QList<QUrl>{photo});
        QCOMPARE(rig.state.pane(), Pane::tray);
        QVERIFY(rig.state.isOpen() && !rig.state.dropping());
        TrayView* tray = rig.shown<TrayView>();
        QVERIFY(tray);
        QCOMPARE(tray->tiles().size(), 1);
        QCOMPARE(tray->tiles().first()->url(), photo);
        // Covers both the drag and the drop: the paths came from what the drag watch had read,
        // without one request to the source.
        QCOMPARE(rig.asked, 0);
    }

    // Over the Tray section's file list a drag lights the section's own well and the drop goes
    // straight into the tray; the drop places never show.
    void overTheTraySectionTheWellLights()
    {
        Files files;
        FakeShare share;
        DropRig rig;
        // Must come before the drop begins: an open island on the tray is what makes beginDrop()
        // leave drop mode off.
        rig.controller->show(Pane::tray);
        QMimeData data;
        data.setUrls({files.make("a.txt")});
        rig.controller->beginDrop();
        QVERIFY(!rig.state.dropping());
        // This same point shares in drop mode. Here it lies over the section's file list, so the
        // file has to reach the tray instead.
        QVERIFY(rig.drag(data, sharePlace, {sharePlace}));
        QVERIFY(rig.state.trayHot());
        QVERIFY(rig.shown<TrayView>()->well()->hot());
        QVERIFY(rig.drop(data, sharePlace));
        QTRY_COMPARE(Shelf::shared().items().size(), 1);
        QVERIFY(!rig.state.trayHot());
    }

    // Before, this drop closed the island as if the files had been sent, and the drag source
    // was told it succeeded.
    void aShareDropWithNoDeviceIsRefused()
    {
        Files files;
        // Starts with no device within reach, which makes the share place unusable.
        FakeShare share;
        DropRig rig;
        QMimeData data;
        data.setUrls({files.make("a.txt")});
        rig.controller->beginDrop();
        QVERIFY(rig.drag(data, sharePlace, {sharePlace}));
        QCOMPARE(rig.state.dropZone(), DropZone::airDrop);
        DropZonesView* places = rig.shown<DropZonesView>();
        QVERIFY(!places->share()->usable());
        QVERIFY(!rig.drop(data, sharePlace));
        QVERIFY(Shelf::shared().items().isEmpty());
        QVERIFY(share.sent.isEmpty());
        QVERIFY(rig.state.isOpen() && !rig.state.dropping());

        share.setReachable({phone});
        // The refused drop ended drop mode, so it has to be begun again for the second attempt.
        rig.controller->beginDrop();
        QVERIFY(rig.drag(data, sharePlace, {sharePlace}));
        QVERIFY(rig.shown<DropZonesView>()->share()->usable());
        QVERIFY(rig.drop(data, sharePlace));
        QCOMPARE(share.sent.size(), 1);
        QVERIFY(!rig.state.isOpen());
    }

    // Text, web links and the program's own files dragged out are refused everywhere.
    void dragsThatAreNotForTheTrayAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text only") << "text";
        QTest::newRow("a web link") << "link";
        QTest::newRow("our own file dragged out") << "own";
    }
    void dragsThatAreNotForTheTrayAreRefused()
    {
        QFETCH(QString, kind);
        Files files;
        FakeShare share;
        DropRig rig;
        QMimeData data;
        // The text is the path of a real file, and the link ends like a picture's name, so neither
        // a path in plain text nor a file-like web address may pass for a dragged file.
        if (kind == "text")
            data.setText(files.make("a.txt").toLocalFile());
        else if (kind == "link")
            data.setUrls({QUrl("https://example.org/a.png")});
        else
            data.setUrls({files.make("a.txt")});
        // Set before the drop begins, since beginDrop() reads it. The data of this row is an
        // ordinary local file, so the flag alone causes the refusal.
        Shelf::draggingOut = kind == "own";
        rig.controller->beginDrop();
        if (kind == "own")
            QVERIFY(!rig.state.dropping());
        QVERIFY(!rig.drag(data, trayPlace));
        // The drop is sent even though the enter was refused, to show that the surface turns it
        // down by itself.
        QVERIFY(!rig.drop(data, trayPlace));
        QVERIFY(Shelf::shared().items().isEmpty());
    }

    // The flag of a file dragged out is lifted when the button comes up, and then a drag is
    // welcome again.
    void theButtonComingUpEndsDraggingOut()
    {
        DropRig rig;
        Shelf::draggingOut = true;
        rig.send(PointerEvent::leftUp, QPointF(300, 600));
        QVERIFY(!Shelf::draggingOut);
        Shelf::draggingOut = true;
        // The second way out: no release event is sent, but beginDrop() finds the button up, lifts
        // the flag itself and goes on into drop mode.
        rig.input.pressed = Qt::NoButton;
        rig.controller->beginDrop();
        QVERIFY(!Shelf::draggingOut);
        QVERIFY(rig.state.dropping());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<DropZone>("zone");
        QTest::addColumn<bool>("device");
        QTest::newRow("en tray") << "en" << DropZone::tray << true;
        QTest::newRow("en share, no device") << "en" << DropZone::airDrop << false;
        QTest::newRow("ru convert") << "ru" << DropZone::convert << true;
        QTest::newRow("ru share") << "ru" << DropZone::airDrop << true;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(DropZone, zone);
        QFETCH(bool, device);
        setAppLanguage(language);
        FakeShare share(device ? QList<ShareService::Device>{phone} : QList<ShareService::Device>{});
        NotchState state;
        state.setOpen(true);
        state.setDropping(true);
        state.setDropZone(zone);
        DropZonesView view(state);
        view.resize(int(state.paneWidth()), 118);
        QCOMPARE(view.share()->usable(), device);
        QCOMPARE(view.well()->hot(), zone == DropZone::tray);
        const QImage image = Render::onBlack(view, QString("dropPlaces-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        // The lit tile is white where an unlit one is grey.
        const QRect tile = (zone == DropZone::convert ? view.convert() : view.share())->geometry();
        // The picture has two pixels to each unit of the view, so the point is doubled: a tile at
        // 10, 20 is sampled at 22, 26 and read from pixel 44, 52.
        const QColor fill = image.pixelColor(QPoint(tile.left() + 12, tile.top() + 6) * 2);
        // The share tile without a device stays grey although it is the chosen place, because
        // being the target is not enough to light it.
        QCOMPARE(fill.red() > 200, zone != DropZone::tray && device);
    }
};

QTEST_MAIN(TestDropPlaces)
#include "tst_dropPlaces.moc"
