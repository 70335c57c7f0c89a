#include "Island/DragKinds.h"
#include "Island/FloatPanel.h"
#include "Kit/FileThumb.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Tray/Pocket.h"
#include "Sections/Tray/PocketTile.h"
#include "Sections/Tray/PocketView.h"
#include "Sections/Tray/ShakeRule.h"
#include "Services/Shelf.h"
#include "fakes/FakeInput.h"
#include "fakes/FakeScreens.h"
#include "fakes/FakeWindowSystem.h"
#include "fakes/ForeignDrag.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Moves as (x, seconds after the press).
using Moves = QList<QPointF>;

// Whether each move completes a shake, for a press at x = 500.
QList<bool> shakes(const Moves& moves)
{
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
    ShakeRule rule;
    rule.reset(500);
    QList<bool> answers;
    for (QPointF move : moves)
        answers.append(rule.moved(move.x(), start.addMSecs(qint64(move.y() * 1000))));
    return answers;
}

// A pocket on its own desktop input, with the tray emptied before and after.
struct PocketRig : TempConfig {
    VirtualTime time;
    FakeScreens screens;
    FakeInput input;
    FakeWindowSystem windows;
    Pocket pocket{config, input};

    PocketRig() { Shelf::shared().clear(); }
    ~PocketRig() { Shelf::shared().clear(); }
    // The button goes down at x; a drag of `types` starts, then the pointer swings right and
    // left `swings` times 40 apart, `gap` seconds between moves.
    void shake(const QStringList& types, int swings, double gap, double x = 500)
    {
        input.send(PointerEvent::leftDown, QPointF(x, 500));
        if (!types.isEmpty())
            input.startDrag(QPointF(x, 500), types);
        for (int i = 0; i < swings; ++i) {
            time.advance(gap);
            input.send(PointerEvent::leftDragged, QPointF(i % 2 ? x : x + 40, 500));
        }
    }
};

// Animations run while it lives, on virtual frames; `settle` lets every move end and deletes
// what went out.
struct Moving {
    Moving() { Motion::setAnimationsOff(false); }
    ~Moving() { Motion::setAnimationsOff(true); }
    void settle()
    {
        frames.advance(2);
        for (int round = 0; round < 2; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    VirtualFrames frames;
};

QImage onGrey(QWidget& view, const QString& name)
{
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(120, 130, 140));
    QPainter painter(&image);
    painter.drawImage(0, 0, Render::toImage(view));
    painter.end();
    Render::savePng(image, name);
    return image;
}

} // namespace

class TestPocket : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setAnimationsOff(true); }
    void cleanup() { setAppLanguage("en"); }

    void shakeRule_data()
    {
        QTest::addColumn<Moves>("moves");
        QTest::addColumn<QList<bool>>("shakes");
        QTest::newRow("four turns in time")
            << Moves{{530, 0.1}, {500, 0.2}, {530, 0.3}, {500, 0.4}} << QList<bool>{false, false, false, true};
        QTest::newRow("moves of 14 or less never count")
            << Moves{{514, 0.1}, {500, 0.2}, {514, 0.3}, {500, 0.4}, {486, 0.5}} << QList<bool>{false, false, false, false, false};
        QTest::newRow("small moves add up past 14")
            << Moves{{510, 0.1}, {520, 0.15}, {500, 0.2}, {520, 0.3}, {500, 0.4}} << QList<bool>{false, false, false, false, true};
        QTest::newRow("same direction is no turn")
            << Moves{{530, 0.1}, {560, 0.2}, {590, 0.3}, {560, 0.4}, {590, 0.5}} << QList<bool>{false, false, false, false, false};
        QTest::newRow("turns spread over 0.8 s never shake")
            << Moves{{530, 0.0}, {500, 0.3}, {530, 0.6}, {500, 0.8}, {530, 1.1}} << QList<bool>{false, false, false, false, false};
        QTest::newRow("exactly 0.8 s apart is too late")
            << Moves{{530, 0.0}, {500, 0.1}, {530, 0.2}, {500, 0.8}} << QList<bool>{false, false, false, false};
        QTest::newRow("after a shake the count starts afresh")
            << Moves{{530, 0.1}, {500, 0.2}, {530, 0.3}, {500, 0.4}, {530, 0.5}, {500, 0.6}, {530, 0.7}, {500, 0.75}}
            << QList<bool>{false, false, false, true, false, false, false, true};
    }
    void shakeRule()
    {
        QFETCH(Moves, moves);
        QFETCH(QList<bool>, shakes);
        QCOMPARE(::shakes(moves), shakes);
    }

    void placement_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("under the pointer") << QPointF(800, 400) << QPointF(670, 426);
        QTest::newRow("held 8 in on the left") << QPointF(40, 400) << QPointF(8, 426);
        QTest::newRow("held 8 in on the right") << QPointF(1910, 400) << QPointF(1920 - 260 - 8, 426);
        QTest::newRow("held 8 above the bottom") << QPointF(800, 1000) << QPointF(670, 1080 - 8 - 176);
        QTest::newRow("the top is not held") << QPointF(800, 0) << QPointF(670, 26);
    }
    void placement()
    {
        QFETCH(QPointF, pointer);
        QFETCH(QPointF, origin);
        QCOMPARE(Pocket::origin(pointer, QRectF(0, 30, 1920, 1050)), origin);
        QCOMPARE(Pocket::origin(QPointF(-50, 2000), std::nullopt), QPointF(-180, 2026));
    }

    // A shaken file drag opens the pocket under the pointer; text, a press without a drag, a
    // slow swing or the setting off do not.
    void shakingADraggedFileOpensThePocket_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a file") << QStringList{DragKinds::fileList} << 0.1 << true << true;
        QTest::newRow("text") << QStringList{"text/plain"} << 0.1 << true << false;
        QTest::newRow("no drag began") << QStringList{} << 0.1 << true << false;
        QTest::newRow("too slow") << QStringList{DragKinds::fileList} << 0.3 << true << false;
        QTest::newRow("setting off") << QStringList{DragKinds::fileList} << 0.1 << false << false;
    }
    void shakingADraggedFileOpensThePocket()
    {
        QFETCH(QStringList, types);
        QFETCH(double, gap);
        QFETCH(bool, on);
        QFETCH(bool, shown);
        PocketRig rig;
        rig.config.setPocket(on);
        rig.pocket.apply();
        QCOMPARE(rig.pocket.watching(), on);
        rig.shake(types, 4, gap);
        QCOMPARE(rig.pocket.shown(), shown);
        if (shown)
            QCOMPARE(rig.pocket.panel()->pos(), QPoint(500 - 130, 526));
    }

    // While it shows, a shake neither moves nor reopens it; the setting switched off hides it.
    void whileShownShakesAreIgnored()
    {
        PocketRig rig;
        rig.pocket.apply();
        rig.pocket.apply();
        rig.shake({DragKinds::fileList}, 4, 0.1);
        QVERIFY(rig.pocket.shown());
        const QPoint at = rig.pocket.panel()->pos();
        rig.input.send(PointerEvent::leftUp, QPointF(540, 500));
        rig.shake({DragKinds::fileList}, 4, 0.1, 1200);
        QCOMPARE(rig.pocket.panel()->pos(), at);
        rig.config.setPocket(false);
        rig.pocket.apply();
        QVERIFY(!rig.pocket.shown());
        // The settings' button opens it all the same.
        rig.pocket.show();
        QVERIFY(rig.pocket.shown());
    }

    // Without a compositor the corners round the pocket's body would show black: the window
    // keeps only the body, and all of it again once a compositor runs.
    void withoutCompositorOnlyTheBodyShows()
    {
        PocketRig rig;
        rig.windows.change(false, std::nullopt);
        rig.pocket.show();
        const QRegion kept = rig.pocket.panel()->mask();
        QVERIFY(kept.contains(QPoint(int(Pocket::width) / 2, int(Pocket::height) / 2)));
        for (const QPoint corner : {QPoint(1, 1), QPoint(int(Pocket::width) - 2, int(Pocket::height) - 2)})
            QVERIFY(!kept.contains(corner));
        rig.windows.change(true, std::nullopt);
        QVERIFY(rig.pocket.panel()->mask().isEmpty());
    }

    // Dropped files join the tray, those held already skipped and those not there left out; text
    // is refused.
    void dropsJoinTheTray()
    {
        PocketRig rig;
        QTemporaryDir dir;
        QList<QUrl> files;
        for (const QString name : {"a.txt", "b.txt"}) {
            QFile out(dir.filePath(name));
            out.open(QIODevice::WriteOnly);
            files.append(QUrl::fromLocalFile(dir.filePath(name)));
        }
        Shelf::shared().add({files[1]});
        PocketView view(Shelf::shared());
        // Another program's drag, whose files the drag watch has read: its source is not asked.
        ForeignDrag data({"text/uri-list"});
        rig.input.urls = files + QList<QUrl>{QUrl::fromLocalFile(dir.filePath("gone.txt"))};
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(view.over());
        QDropEvent drop(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(!view.over());
        QCOMPARE(Shelf::shared().items(), QList<QUrl>({files[1], files[0]}));
        QCOMPARE(view.tiles().size(), 2);
        QCOMPARE(data.asked, 0);

        ForeignDrag text({"text/plain"});
        QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &refused);
        QVERIFY(!refused.isAccepted());
    }

    // A drag whose list of files the drag watch has not read yet is taken in, but lights the
    // pocket only once it shows files; dropped before, it is refused and the tray unchanged.
    void aDragWhoseFilesAreNotKnownYet()
    {
        PocketRig rig;
        PocketView view(Shelf::shared());
        ForeignDrag data({"text/uri-list"});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(!view.over());
        QDropEvent early(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &early);
        QVERIFY(!early.isAccepted());
        QVERIFY(Shelf::shared().items().isEmpty());

        QTemporaryDir dir;
        const QUrl file = QUrl::fromLocalFile(dir.filePath("a.txt"));
        QFile(file.toLocalFile()).open(QIODevice::WriteOnly);
        QApplication::sendEvent(&view, &enter);
        rig.input.urls = {file};
        QDragMoveEvent move(QPoint(101, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QVERIFY(move.isAccepted());
        QVERIFY(view.over());
        QCOMPARE(data.asked, 0);
    }

    // On screen, a tile comes in and goes out as a picture that fades and scales about its
    // centre, the live tile shown once it is in and deleted once it is out; a hidden pocket
    // just follows the tray.
    void tilesComeAndGo()
    {
        PocketRig rig;
        Moving moving;
        VirtualFrames& frames = moving.frames;
        QTemporaryDir dir;
        const QUrl file = QUrl::fromLocalFile(dir.filePath("a.txt"));
        QFile(file.toLocalFile()).open(QIODevice::WriteOnly);
        const auto settle = [&] { moving.settle(); };
        const auto layerOver = [](QWidget* tile) {
            const QList<TransitionLayer*> layers = tile->parentWidget()->findChildren<TransitionLayer*>();
            return layers.size() == 1 && layers.first()->target() == tile ? layers.first() : nullptr;
        };

        PocketView hidden(Shelf::shared());
        PocketView view(Shelf::shared());
        view.show();
        withAnimation(Motion::soft, [&] { Shelf::shared().add({file}); });
        QVERIFY(hidden.tiles().first()->isVisibleTo(&hidden));
        QVERIFY(hidden.findChildren<TransitionLayer*>().isEmpty());
        PocketTile* tile = view.tiles().first();
        TransitionLayer* layer = layerOver(tile);
        QVERIFY(layer);
        QCOMPARE(layer->geometry(), tile->geometry());
        QVERIFY(!tile->isVisibleTo(&view));
        // Halfway in, the picture is partly there and smaller than the tile, around its centre.
        frames.advance(0.05);
        const QImage middle = Render::toImage(*layer);
        QRect drawn;
        for (int y = 0; y < middle.height(); ++y)
            for (int x = 0; x < middle.width(); ++x)
                if (qAlpha(middle.pixel(x, y)))
                    drawn |= QRect(x, y, 1, 1);
        QVERIFY(!drawn.isEmpty());
        QVERIFY(drawn.width() < middle.width() - 4);
        QVERIFY(qAbs(drawn.center().x() - middle.width() / 2) <= 2);
        settle();
        QVERIFY(tile->isVisibleTo(&view));
        QVERIFY(view.findChildren<TransitionLayer*>().isEmpty());

        withAnimation(Motion::soft, [&] { Shelf::shared().remove(file); });
        QVERIFY(view.tiles().isEmpty());
        QCOMPARE(view.findChildren<PocketTile*>(), QList<PocketTile*>{tile});
        QVERIFY(layerOver(tile));
        QVERIFY(hidden.findChildren<TransitionLayer*>().isEmpty());
        settle();
        QVERIFY(hidden.findChildren<PocketTile*>().isEmpty());
        QVERIFY(view.findChildren<PocketTile*>().isEmpty());
        QVERIFY(view.findChildren<TransitionLayer*>().isEmpty());
    }

    // A full pocket makes tiles only near sight and plays only those in sight in and out; the
    // others come and go at once.
    void onlyTilesInSightComeAndGo()
    {
        PocketRig rig;
        Moving moving;
        QTemporaryDir dir;
        QList<QUrl> files;
        for (int i = 0; i < 30; ++i) {
            files.append(QUrl::fromLocalFile(dir.filePath(QStringLiteral("f%1.txt").arg(i))));
            QFile(files.last().toLocalFile()).open(QIODevice::WriteOnly);
        }
        PocketView view(Shelf::shared());
        view.show();
        withAnimation(Motion::soft, [&] { Shelf::shared().add(files); });

        auto* area = view.findChild<QScrollArea*>();
        QWidget* row = area->widget();
        const QRect sight(row->mapFrom(area->viewport(), QPoint()), area->viewport()->size());
        QList<PocketTile*> seen;
        for (PocketTile* tile : view.tiles())
            if (tile->geometry().intersects(sight))
                seen.append(tile);
        const auto layers = [&] { return row->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly); };
        QVERIFY(seen.size() >= 2 && seen.size() < 8);
        QVERIFY(view.tiles().size() < 3 * seen.size());
        QCOMPARE(layers().size(), seen.size());
        for (PocketTile* tile : view.tiles())
            QCOMPARE(tile->isVisibleTo(&view), !seen.contains(tile));
        moving.settle();

        Shelf::shared().clear();
        QCOMPARE(layers().size(), seen.size());
        for (PocketTile* tile : row->findChildren<PocketTile*>())
            QVERIFY(!tile->isVisibleTo(&view));
        moving.settle();
        QVERIFY(row->findChildren<PocketTile*>().isEmpty());
        QVERIFY(layers().isEmpty());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("files");
        QTest::newRow("en empty") << "en" << 0;
        QTest::newRow("ru empty") << "ru" << 0;
        QTest::newRow("en files") << "en" << 4;
        QTest::newRow("ru files") << "ru" << 2;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, files);
        setAppLanguage(language);
        PocketRig rig;
        QTemporaryDir dir;
        QList<QUrl> urls;
        for (int i = 0; i < files; ++i) {
            QImage image(90, 70, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 70, 160, 220));
            image.save(dir.filePath(QString("picture %1.png").arg(i)));
            urls.append(QUrl::fromLocalFile(dir.filePath(QString("picture %1.png").arg(i))));
        }
        Shelf::shared().add(urls);
        PocketView view(Shelf::shared());
        QCOMPARE(view.tiles().size(), files);
        const auto loaded = [&] {
            const QList<FileThumb*> thumbs = view.findChildren<FileThumb*>();
            return std::all_of(thumbs.begin(), thumbs.end(), [](FileThumb* thumb) { return !thumb->image().isNull(); });
        };
        QTRY_VERIFY(loaded());
        onGrey(view, "pocket-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    }
};

QTEST_MAIN(TestPocket)
#include "tst_pocket.moc"
