/*
 * Drives the Tray section, and the Home widget that leads to it, on a real Shelf with files from a
 * temporary folder, while sharing, time and frames are faked where a test needs them. A test
 * builds a TrayRig, puts files on its shelf, acts on the view and then reads the tiles, the
 * selection, the island's state or what the fake share was given. The view follows the shelf and
 * the state, so tests also change those directly and expect it to keep up. Language, locale and
 * the animation switch outlast a test and have to be put back for the next one.
 */
#include "Island/NotchDropDelegate.h"
#include "Island/NotchState.h"
#include "Kit/FileThumb.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Platform/DateTexts.h"
#include "Sections/Home/Widgets/TrayWidget.h"
#include "Sections/Tray/DropAction.h"
#include "Sections/Tray/DropWell.h"
#include "Sections/Tray/DropZonesView.h"
#include "Sections/Tray/FileTile.h"
#include "Sections/Tray/TrayAction.h"
#include "Sections/Tray/TraySummary.h"
#include "Sections/Tray/TrayView.h"
#include "Services/Shelf.h"
#include "fakes/FakeShare.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A Tray section of its own: its island state, its tray and a folder of files; it counts the
// island's closes.
struct TrayRig : TempConfig {
    QTemporaryDir dir;
    Shelf shelf;
    NotchState state{config, store};
    int closes = 0;
    // Declared last, so it is destroyed first, while the shelf and the state it was built on still
    // exist.
    std::unique_ptr<TrayView> view;

    TrayRig()
    {
        state.setOpen(true);
        state.setPane(Pane::tray);
        state.close = [this] { ++closes; };
    }
    TrayView& make()
    {
        view = std::make_unique<TrayView>(state, shelf);
        view->resize(int(state.paneWidth()), 118);
        return *view;
    }
    // The file is closed when out goes away at the return, so the caller gets the address of a
    // file that already has its full size on disk.
    QUrl file(const QString& name, qint64 bytes = 4)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(bytes, 'x'));
        return QUrl::fromLocalFile(dir.filePath(name));
    }
    QUrl picture(const QString& name, QColor color)
    {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(color);
        image.save(dir.filePath(name));
        return QUrl::fromLocalFile(dir.filePath(name));
    }
};

// Pictures may arrive after their tiles, so callers ask again until this holds. It is true at once
// for a view without thumbs, which lets the empty rows of pictures() through.
bool thumbsLoaded(QWidget& view)
{
    const QList<FileThumb*> thumbs = view.findChildren<FileThumb*>();
    // Pictures show themselves; other files keep their type's icon.
    return std::all_of(thumbs.begin(), thumbs.end(),
        [](FileThumb* thumb) { return !thumb->image().isNull() || !thumb->url().fileName().endsWith(".png"); });
}

} // namespace

class TestTraySection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setAnimationsOff(true); }
    void init() { DateTexts::setLocale("en_US"); }
    // The language holds for the whole program; left at Russian, it would change the texts that
    // later tests compare in English.
    void cleanup() { setAppLanguage("en"); }

    void summary_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        // A total of 0 leaves the size out. Sizes go in steps of 1000, so 4200000 bytes are 4.2
        // MB; steps of 1024 would give 4.0.
        QTest::newRow("en one, no size") << "en" << "en_US" << qint64(1) << qint64(0) << "1 file";
        QTest::newRow("en three with a size") << "en" << "en_US" << qint64(3) << qint64(4200000) << "3 files, 4.2 MB";
        QTest::newRow("en 1000, no grouping") << "en" << "en_US" << qint64(1000) << qint64(0) << "1000 files";
        // Russian has three forms: one for 1 and 21, one for 2 to 4, 22 and 122, and one for the
        // rest here. 11 to 14 and 111 to 114 take the third although their last digits are 1 to 4,
        // so the rule has to look at the last two digits.
        QTest::newRow("ru 1") << "ru" << "ru_RU" << qint64(1) << qint64(0) << "1 файл";
        QTest::newRow("ru 2, sizes in Russian") << "ru" << "ru_RU" << qint64(2) << qint64(4200000) << "2 файла, 4,2 МБ";
        // The sizes are the system's, the words the program's.
        QTest::newRow("ru on an English system") << "ru" << "en_US" << qint64(2) << qint64(4200000) << "2 файла, 4.2 MB";
        QTest::newRow("ru 4") << "ru" << "ru_RU" << qint64(4) << qint64(0) << "4 файла";
        QTest::newRow("ru 5") << "ru" << "ru_RU" << qint64(5) << qint64(0) << "5 файлов";
        QTest::newRow("ru 11") << "ru" << "ru_RU" << qint64(11) << qint64(0) << "11 файлов";
        QTest::newRow("ru 12") << "ru" << "ru_RU" << qint64(12) << qint64(0) << "12 файлов";
        QTest::newRow("ru 14") << "ru" << "ru_RU" << qint64(14) << qint64(0) << "14 файлов";
        QTest::newRow("ru 20") << "ru" << "ru_RU" << qint64(20) << qint64(0) << "20 файлов";
        QTest::newRow("ru 21") << "ru" << "ru_RU" << qint64(21) << qint64(0) << "21 файл";
        QTest::newRow("ru 22") << "ru" << "ru_RU" << qint64(22) << qint64(0) << "22 файла";
        QTest::newRow("ru 111") << "ru" << "ru_RU" << qint64(111) << qint64(0) << "111 файлов";
        QTest::newRow("ru 112") << "ru" << "ru_RU" << qint64(112) << qint64(0) << "112 файлов";
        QTest::newRow("ru 114") << "ru" << "ru_RU" << qint64(114) << qint64(0) << "114 файлов";
        QTest::newRow("ru 122") << "ru" << "ru_RU" << qint64(122) << qint64(0) << "122 файла";
    }
    void summary()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        setAppLanguage(language);
        DateTexts::setLocale(locale);
        QCOMPARE(TraySummary::text(count, total), text);
    }

    // Folders, empty and missing files add nothing: the line keeps only the count.
    void summaryReadsSizesFromTheFiles()
    {
        TrayRig rig;
        QDir(rig.dir.path()).mkdir("folder");
        const QList<QUrl> nothing{QUrl::fromLocalFile(rig.dir.filePath("folder")), rig.file("empty.txt", 0),
                                  QUrl::fromLocalFile(rig.dir.filePath("gone.txt"))};
        // read() answers through a callback, so the event loop runs until the answer is there. The
        // optional tells no answer yet from an empty text; if the wait runs out, the empty string
        // returned fails the comparison.
        const auto line = [](const QList<QUrl>& files) {
            std::optional<QString> read;
            TraySummary::read(files, qApp, [&](const QString& text) { read = text; });
            return QTest::qWaitFor([&] { return read.has_value(); }) ? *read : QString();
        };
        QCOMPARE(line(nothing), QString("3 files"));
        QCOMPARE(line(nothing + QList<QUrl>{rig.file("a.bin", 4200000)}), QString("4 files, 4.2 MB"));
    }

    // Empty, the well and the note; with files, the strip and the action column, one tile per
    // file in the tray's order.
    void showsTheNoteOrTheFiles()
    {
        FakeShare share;
        TrayRig rig;
        TrayView& view = rig.make();
        // isVisibleTo() tells whether a part would show if the view were shown, so it can be asked
        // before show().
        QVERIFY(view.well()->isVisibleTo(&view));
        QVERIFY(view.tiles().isEmpty());
        QVERIFY(!view.shareAction()->isVisibleTo(&view));
        QVERIFY(!view.convertAction()->isVisibleTo(&view));
        const QUrl a = rig.file("a.txt");
        const QUrl b = rig.file("b.txt");
        rig.shelf.add({a, b});
        QCOMPARE(view.tiles().size(), 2);
        QCOMPARE(view.tiles()[0]->url(), a);
        QCOMPARE(view.tiles()[1]->url(), b);
        // On screen, every tile lies within the strip's content.
        view.show();
        QCoreApplication::processEvents();
        for (FileTile* tile : view.tiles())
            QVERIFY(tile->parentWidget()->rect().contains(tile->geometry()));
        QVERIFY(view.shareAction()->isVisibleTo(&view) && view.convertAction()->isVisibleTo(&view));
        rig.shelf.clear();
        QVERIFY(view.tiles().isEmpty());
        QVERIFY(!view.convertAction()->isVisibleTo(&view));
    }

    // A name with a byte that is no UTF-8, one that really holds U+FFFD and one that really
    // holds a backslash, x, F, F are three names on their tiles and in their tooltips.
    void namesThatAreNoUtf8StayApart()
    {
        TrayRig rig;
        TrayView& view = rig.make();
        const QByteArray folder = QFile::encodeName(rig.dir.path());
        QList<QUrl> dropped;
        for (const char* name : {"bad\xff.png", "bad\xef\xbf\xbd.png", "bad\\xFF.png"}) {
            const QByteArray path = folder + '/' + name;
            // Made from raw bytes, since a QString holds UTF-16 and not the bytes of a name. The
            // address carries the stray byte percent-encoded, as %FF, with the slashes left as
            // they are.
            const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            QVERIFY(handle >= 0);
            ::close(handle);
            dropped << QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
        }
        rig.shelf.add(dropped);
        QCOMPARE(view.tiles().size(), 3);
        // A stray byte is written as \xFF and a real backslash is doubled, so the third name,
        // which holds those four characters, reads \\xFF and cannot be taken for the first.
        QCOMPARE(view.tiles()[0]->toolTip(), QString("bad\\xFF.png"));
        QCOMPARE(view.tiles()[1]->toolTip(), QString("bad\ufffd.png"));
        QCOMPARE(view.tiles()[2]->toolTip(), QString("bad\\\\xFF.png"));
        view.show();
        QCoreApplication::processEvents();
        const QImage stray = Render::toImage(*view.tiles()[0]);
        QVERIFY(stray != Render::toImage(*view.tiles()[1]));
        QVERIFY(stray != Render::toImage(*view.tiles()[2]));
        // Removed by the same bytes they were made with: the fully encoded path still has its
        // percent signs, and decoding it gives the bytes back without turning them into text.
        for (const QUrl& file : dropped)
            ::unlink(QByteArray::fromPercentEncoding(file.path(QUrl::FullyEncoded).toLatin1()).constData());
    }

    // A click selects, another deselects, a third tile takes it over; removing the selected
    // file clears it, removing another keeps it, and so does the file leaving the tray by any
    // other way.
    void selection()
    {
        TrayRig rig;
        TrayView& view = rig.make();
        const QUrl a = rig.file("a.txt");
        const QUrl b = rig.file("b.txt");
        const QUrl c = rig.file("c.txt");
        rig.shelf.add({a, b, c});
        view.select(a);
        QCOMPARE(view.selected(), a);
        QVERIFY(view.tiles()[0]->selected() && !view.tiles()[1]->selected());
        view.select(a);
        QCOMPARE(view.selected(), std::nullopt);
        view.select(a);
        view.select(b);
        QCOMPARE(view.selected(), b);
        view.remove(a);
        QCOMPARE(view.selected(), b);
        // With a gone, b has moved up to the first tile and is still the selected one.
        QVERIFY(view.tiles()[0]->selected());
        view.remove(b);
        QCOMPARE(view.selected(), std::nullopt);
        view.select(c);
        // Here the file is taken from the shelf itself, not through the view, which has to drop
        // its selection all the same.
        rig.shelf.remove(c);
        QCOMPARE(view.selected(), std::nullopt);
        QVERIFY(rig.shelf.items().isEmpty());
    }

    // A single click selects once the double-click time is over, so that a double click
    // never selects.
    void aClickSelectsAfterTheDoubleClickTime()
    {
        VirtualTime time;
        TrayRig rig;
        TrayView& view = rig.make();
        rig.shelf.add({rig.file("a.txt")});
        FileTile* tile = view.tiles().first();
        QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(46, 40));
        QCOMPARE(view.selected(), std::nullopt);
        // The interval is in milliseconds and advance() takes seconds: 400 ms become 0.4. Before
        // that the click has selected nothing, as a second one could still follow.
        time.advance(QApplication::doubleClickInterval() / 1000.0);
        QCOMPARE(view.selected(), tile->url());
    }

    // Convert takes the selection, else the newest file; Empty clears list and selection.
    void convertAndEmpty()
    {
        VirtualTime time;
        TrayRig rig;
        TrayView& view = rig.make();
        view.convert();
        QCOMPARE(rig.state.converting(), std::nullopt);
        const QUrl a = rig.file("a.png");
        const QUrl b = rig.file("b.png");
        rig.shelf.add({a, b});
        view.convert();
        QCOMPARE(rig.state.converting(), b);
        // Converting also sets holdUntil 0.8 seconds ahead. The virtual clock has not been
        // advanced since, so the full 0.8 is still left here.
        QCOMPARE(Clock::secondsUntil(rig.state.holdUntil), 0.8);
        // The picker is there as long as the state has a file to convert; unsetting that file in
        // the state is enough to take it away.
        QVERIFY(view.picker());
        rig.state.setConverting(std::nullopt);
        QVERIFY(!view.picker());
        // a is the older file, so getting it shows that the selection comes before the newest.
        view.select(a);
        view.convert();
        QCOMPARE(rig.state.converting(), a);
        rig.state.setConverting(std::nullopt);
        view.select(b);
        view.empty();
        QCOMPARE(view.selected(), std::nullopt);
        QVERIFY(rig.shelf.items().isEmpty());
        // Emptying the tray forgets the files but leaves them on disk.
        QVERIFY(QFile::exists(a.toLocalFile()));
    }

    // A long tray makes tiles only near sight and plays only those in sight in and out, wherever
    // the strip is scrolled; the others come and go at once.
    void onlyTilesInSightComeAndGo()
    {
        TrayRig rig;
        VirtualFrames frames;
        // The other tests run with animations off. The guard turns them off again on every way
        // out, also when a failed check returns early.
        Motion::setAnimationsOff(false);
        const auto restore = qScopeGuard([] { Motion::setAnimationsOff(true); });
        // Runs the frames until the transitions are over, then carries out the deletions left to
        // deleteLater(), which are sent by hand as the test runs no event loop of its own. The
        // second round takes objects handed over during the first.
        const auto settle = [&] {
            frames.advance(2);
            for (int round = 0; round < 2; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        TrayView& view = rig.make();
        view.show();
        const QUrl first = rig.file("first.txt");
        // Added alone and settled, so that it is already at rest when the other 40 files arrive.
        rig.shelf.add({first});
        settle();
        QList<QUrl> files;
        for (int i = 0; i < 40; ++i)
            files.append(rig.file(QStringLiteral("f%1.txt").arg(i)));
        rig.shelf.add(files);

        auto* area = view.findChild<QScrollArea*>();
        QWidget* row = area->widget();
        const auto inSight = [&] {
            // The viewport's rectangle in the row's own coordinates: scrolled by 300, the row lies
            // at -300 and the part in sight starts at 300.
            const QRect sight(row->mapFrom(area->viewport(), QPoint()), area->viewport()->size());
            QList<FileTile*> seen;
            for (FileTile* tile : view.tiles())
                if (tile->geometry().intersects(sight))
                    seen.append(tile);
            return seen;
        };
        const auto layers = [&] { return row->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly); };
        QList<FileTile*> seen = inSight();
        QVERIFY(seen.size() >= 3 && seen.size() < 12);
        // Tiles are made for the files near sight only.
        QVERIFY(view.tiles().size() < 3 * seen.size());
        QCOMPARE(seen.first()->url(), first);
        // One layer for each new tile in sight; the first file was there before and plays nothing.
        // While a layer plays, its tile is hidden and the layer stands in for it, whereas new
        // tiles out of sight are visible at once.
        QCOMPARE(layers().size(), seen.size() - 1);
        for (FileTile* tile : view.tiles())
            QCOMPARE(tile->isVisibleTo(&view), !seen.mid(1).contains(tile));
        settle();
        QVERIFY(layers().isEmpty());

        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        seen = inSight();
        QCOMPARE(seen.last()->url(), files.last());
        rig.shelf.remove(files.last());
        // The strip is at its far end, so the last file leaves with a transition. The first file
        // is out of sight by now and adds no layer, which is why the count stays at 1 below.
        QCOMPARE(layers().size(), 1);
        QCOMPARE(static_cast<FileTile*>(layers().first()->target())->url(), files.last());
        rig.shelf.remove(first);
        QCOMPARE(layers().size(), 1);
        settle();

        seen = inSight();
        // Gathered before the emptying, as tiles() is cleared by it. The tiles are hidden at once
        // but deleted only in settle(), so these pointers may be used until then.
        QList<FileTile*> leaving = row->findChildren<FileTile*>();
        view.empty();
        QCOMPARE(layers().size(), seen.size());
        for (FileTile* tile : leaving)
            QVERIFY(!tile->isVisibleTo(&view));
        settle();
        QVERIFY(row->findChildren<FileTile*>().isEmpty());
        QVERIFY(layers().isEmpty());
    }

    // Sending goes to the device with the selection alone or with every file, and closes the
    // island; with no device the control is dimmed and does nothing.
    void sendToDevice()
    {
        FakeShare share;
        TrayRig rig;
        TrayView& view = rig.make();
        const QUrl a = rig.file("a.txt");
        const QUrl b = rig.file("b.txt");
        rig.shelf.add({a, b});
        QVERIFY(!view.shareAction()->isEnabled());
        // Called directly, past the dimmed control: share() itself has to do nothing without a
        // device, and must not close the island either.
        view.share();
        QVERIFY(share.sent.isEmpty());
        QCOMPARE(rig.closes, 0);

        share.setReachable({{"p1", "Phone"}});
        QVERIFY(view.shareAction()->isEnabled());
        view.share();
        QCOMPARE(share.sent.takeFirst(), FakeShare::Sent({"p1", {a, b}}));
        view.select(b);
        view.share();
        QCOMPARE(share.sent.takeFirst(), FakeShare::Sent({"p1", {b}}));
        QCOMPARE(rig.closes, 2);
        QCOMPARE(rig.shelf.items(), QList<QUrl>({a, b}));
    }

    // The tray widget opens the Tray section only while that section is on.
    // Sending reads whole, at its full size, on the action column and on the drop place.
    void shareTitleFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void shareTitleFits()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        TrayRig rig;
        rig.shelf.add({rig.file("a.txt")});
        TrayView& view = rig.make();
        DropZonesView places(rig.state);
        places.resize(view.size());
        const QList<TrayAction*> actions = view.findChildren<TrayAction*>();
        const auto share = std::find_if(actions.begin(), actions.end(), [](TrayAction* action) { return action->main(); });
        QVERIFY(share != actions.end());
        const QString title = NotchDropDelegate::title(DropZone::airDrop);
        // title() gives the text and font as they are shown. An equal text means that nothing was
        // cut off, an equal font that it was not made smaller to fit.
        for (const FittedTitle& shown : {(*share)->title(), places.share()->title()}) {
            QCOMPARE(shown.text, title);
            QCOMPARE(shown.font, Font::inter(12.5, QFont::DemiBold));
        }
    }

    void trayWidgetOpensTheTray()
    {
        VirtualTime time;
        TrayRig rig;
        // The rig starts on the tray pane, where a click that wrongly opened the tray would go
        // unnoticed.
        rig.state.setPane(Pane::home);
        TrayWidget widget(rig.state, rig.shelf, rig.config);
        widget.resize(160, 120);
        rig.config.setShowTray(false);
        widget.click();
        QCOMPARE(rig.state.pane(), Pane::home);
        rig.config.setShowTray(true);
        widget.click();
        QCOMPARE(rig.state.pane(), Pane::tray);
        QCOMPARE(Clock::secondsUntil(rig.state.holdUntil), 0.8);
        QCOMPARE(TrayWidget::countText(7), QString("Files in the tray: 7"));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("files");
        QTest::newRow("en empty") << "en" << "en_US" << 0;
        QTest::newRow("en few") << "en" << "en_US" << 3;
        QTest::newRow("en many") << "en" << "en_US" << 9;
        QTest::newRow("ru empty") << "ru" << "ru_RU" << 0;
        QTest::newRow("ru few") << "ru" << "ru_RU" << 3;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(int, files);
        setAppLanguage(language);
        DateTexts::setLocale(locale);
        FakeShare share(QList<ShareService::Device>{{"p1", "Phone"}});
        TrayRig rig;
        const QList<QColor> colors{QColor(230, 120, 60), QColor(60, 140, 230), QColor(90, 200, 120)};
        QList<QUrl> urls;
        // Even numbers are pictures and odd ones text files with long names, so three files
        // already show both kinds of tile. The text files differ in size too: number 1 has 3000
        // bytes.
        for (int i = 0; i < files; ++i)
            urls.append(i % 2 ? rig.file(QString("notes %1 with a long name.txt").arg(i), 1500 * (i + 1))
                              : rig.picture(QString("photo-%1.png").arg(i), colors[i % 3]));
        rig.shelf.add(urls);
        TrayView& view = rig.make();
        if (files)
            view.select(urls.first());
        // Without this wait the rendered image would depend on how fast the pictures load.
        QTRY_VERIFY(thumbsLoaded(view));
        // Each data row gets a name of its own without spaces: en few becomes traySection-en-few
        // and trayWidget-en-few.
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '-');
        const QImage image = Render::onBlack(view, "traySection-" + tag);
        QVERIFY(!image.isNull());

        TrayWidget widget(rig.state, rig.shelf, rig.config);
        widget.resize(170, 124);
        QTRY_VERIFY(thumbsLoaded(widget));
        // The widget shows three thumbs at most: 0, 3 and 9 files give 0, 3 and 3.
        QCOMPARE(widget.thumbs().size(), std::min(files, 3));
        Render::onBlack(widget, "trayWidget-" + tag);
    }
};

QTEST_MAIN(TestTraySection)
#include "tst_traySection.moc"
