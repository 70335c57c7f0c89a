#include "Island/NotchState.h"
#include "Kit/PillButton.h"
#include "Kit/PressedLook.h"
#include "Kit/Scroll.h"
#include "Model/AppLanguage.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Sections/Home/BodyPicture.h"
#include "Sections/Home/EditGallery.h"
#include "Sections/Home/GalleryCard.h"
#include "Sections/Home/HomeRow.h"
#include "Sections/Home/HomeView.h"
#include "Sections/Home/WidgetBody.h"
#include "Sections/Home/WidgetSlot.h"
#include "Sections/Home/Widgets/HoldButton.h"
#include "Sections/Home/Widgets/NotesWidget.h"
#include "Sections/Home/Widgets/PlayerWidget.h"
#include "Sections/Home/Widgets/TasksWidget.h"
#include "Sections/Home/Widgets/TimerWidget.h"
#include "Sections/Home/Widgets/VolumeWidget.h"
#include "Services/Activity.h"
#include "Services/AudioOutput.h"
#include "Services/Media.h"
#include "Services/Mixer.h"
#include "Services/Pulse.h"
#include "fakes/CalendarRig.h"
#include "fakes/FakeHostLoad.h"
#include "fakes/FakeLocator.h"
#include "fakes/FakeRunningApps.h"
#include "fakes/FakeSoundServer.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

namespace {

using Row = QList<Widget>;

// The Home section on an island's state, drawn on black as the island shows it.
struct Section : TempConfig {
    explicit Section(const Row& widgets)
    {
        config.setWidgets(widgets);
        calendar.begin();
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(QPalette(Qt::black));
        view = new HomeView(state, config, &backdrop);
        layOut();
        backdrop.show();
    }
    void layOut()
    {
        const QSizeF content = state.contentSize();
        const QMargins room = view->contentsMargins();
        view->setGeometry(QRect(QPoint(0, 0), content.toSize()).marginsAdded(room).translated(room.left(), room.top()));
        backdrop.resize(view->geometry().bottomRight().x() + room.right(), view->geometry().bottom() + 1);
    }
    QImage picture(const QString& name)
    {
        QCoreApplication::processEvents();
        layOut();
        QImage image = Render::toImage(backdrop);
        Render::savePng(image, name);
        return image;
    }
    NotesWidget* notes() const
    {
        for (WidgetSlot* slot : view->row()->slots())
            if (auto* notes = qobject_cast<NotesWidget*>(slot->body()->view()))
                return notes;
        return nullptr;
    }

    VirtualTime time;
    CalendarRig calendar;
    NotchState state{config, store};
    QWidget backdrop;
    HomeView* view = nullptr;
};

GalleryCard* cardOf(const EditGallery& gallery, Widget widget)
{
    for (GalleryCard* card : gallery.cards())
        if (card->widget() == widget)
            return card;
    return nullptr;
}

// Deletes what asked to be deleted later, as the event loop does.
void dropDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

bool between(double value) { return value > 0.05 && value < 0.95; }

} // namespace

class TestHomeSection : public QObject {
    Q_OBJECT
    FakeHostLoad host_;
    FakeSoundServer sound_;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Motion::setAnimationsOff(true);
        // The processor graph's service keeps the host it starts with, whichever test starts it
        // first: on the machine's own, a busy machine drew a graph of its own in each picture.
        HostLoad::install(&host_);
    }
    void cleanupTestCase() { HostLoad::install(nullptr); }
    void cleanup() { setAppLanguage("en"); }

    void notesKeepTheirTextAcrossReopening()
    {
        TempConfig desk;
        {
            NotesWidget notes(desk.config);
            QVERIFY(NotesWidget::placeholderShown(notes.editor()->toPlainText()));
            QTest::keyClicks(notes.editor(), "milk");
            QCOMPARE(desk.config.notes(), QString("milk"));
        }
        // A new island, and a new launch reading the stored settings, show the same note.
        NotesWidget again(desk.config);
        QCOMPARE(again.editor()->toPlainText(), QString("milk"));
        Config relaunched(desk.store, desk.login);
        QCOMPARE(relaunched.notes(), QString("milk"));
    }

    void twoIslandsShareOneNote()
    {
        TempConfig desk;
        NotesWidget left(desk.config);
        NotesWidget right(desk.config);
        QTest::keyClicks(left.editor(), "call mum");
        QCOMPARE(right.editor()->toPlainText(), QString("call mum"));
        // Switching the widget off empties the note in every island.
        desk.config.set(Widget::notes, false);
        QCOMPARE(left.editor()->toPlainText(), QString());
        QCOMPARE(right.editor()->toPlainText(), QString());
    }

    // The first key does not move the line: typed text starts where the placeholder stood.
    void typedNoteStartsWhereThePlaceholderStood()
    {
        TempConfig desk;
        NotesWidget notes(desk.config);
        notes.resize(notes.sizeHint());
        // The ink of the first line, in points, bright enough to be text over the ground.
        const auto ink = [&] {
            const QImage image = Render::onBlack(notes, "notes-line");
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) > 40)
                        box |= QRect(x, y, 1, 1);
            return QRectF(box.topLeft() / 2.0, box.size() / 2.0);
        };
        const QRectF placeholder = ink();
        desk.config.setNotes(NotesWidget::placeholder());
        const QRectF typed = ink();
        QVERIFY2(std::abs(typed.left() - placeholder.left()) <= 0.5 && std::abs(typed.top() - placeholder.top()) <= 0.5,
            qPrintable(QString("placeholder at %1,%2, typed text at %3,%4")
                           .arg(placeholder.left()).arg(placeholder.top()).arg(typed.left()).arg(typed.top())));
    }

    void placeholder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("a space") << " " << false;
        QTest::newRow("a letter") << "a" << false;
    }
    void placeholder()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QCOMPARE(NotesWidget::placeholderShown(text), shown);
    }

    void volumeReadsTheOutputsEachTimeItAppears()
    {
        TempConfig desk;
        VirtualTime time;
        FakeSoundServer server;
        SoundServer::install(&server);
        SoundSink speakers;
        speakers.index = 0;
        speakers.name = "speakers";
        speakers.description = "Speakers";
        speakers.volume = {SoundServer::normal / 2, SoundServer::normal / 2};
        server.sinkList = {speakers};
        server.defaultName = "speakers";
        FakeRunningApps running;
        QTemporaryDir data;
        Activity activity(desk.config);
        AudioOutput output(server, desk.config, activity);
        Mixer mixer(server, running, TapRecord(data.filePath("levels.json")));
        NotchState state(desk.config, desk.store);
        VolumeWidget volume(state, output, mixer);
        volume.resize(300, 112);
        volume.show();
        QCOMPARE(output.volume(), 0.5);
        // Changed while the widget was away: read again when it shows.
        volume.hide();
        server.sinkList[0].volume = {SoundServer::normal / 4, SoundServer::normal / 4};
        volume.show();
        QCOMPARE(output.volume(), 0.25);
        SoundServer::install(nullptr);
    }

    void bodiesHaveTheirWidgetsWidth()
    {
        TempConfig desk;
        NotchState state(desk.config, desk.store);
        for (const Widget widget : allCases<Widget>()) {
            WidgetBody body(widget, state, desk.config);
            QCOMPARE(body.frame().size(), QSize(int(HomeLayout::widgetWidth(widget)), 112));
        }
    }

    void soloPlayerGivesWayToTheRowWhileEditing()
    {
        Section home({Widget::player});
        QVERIFY(home.view->solo());
        QVERIFY(!home.view->scroll()->isVisible());
        home.state.setEditing(true);
        QVERIFY(!home.view->solo());
        QCOMPARE(home.view->row()->slots().size(), 1);
        home.config.setHomeBigPlayer(false);
        home.state.setEditing(false);
        QVERIFY(!home.view->solo());
    }

    void emptyRowHint()
    {
        Section home({});
        QCOMPARE(home.view->row()->slots().size(), 0);
        QCOMPARE(home.view->row()->hint(), QString("Right-click the island and choose “Edit widgets”"));
        home.state.setEditing(true);
        QCOMPARE(home.view->row()->hint(), QString("Drag widgets here"));
    }

    void rowWiderThanTheIslandFades()
    {
        Section home({Widget::player, Widget::pulse});
        QVERIFY(!home.view->scroll()->graphicsEffect());
        const auto all = allCases<Widget>();
        home.config.setWidgets(Row(all.begin(), all.end()));
        QVERIFY(home.view->scroll()->graphicsEffect());
    }

    // A row that scrolls fades over its first and last 3 % only: between them it draws as
    // brightly as a row that fits.
    void scrollingRowIsFullyLitBetweenItsEnds_data()
    {
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits") << false;
        QTest::newRow("scrolls") << true;
    }
    void scrollingRowIsFullyLitBetweenItsEnds()
    {
        QFETCH(bool, scrolls);
        const auto all = allCases<Widget>();
        Section home(scrolls ? Row(all.begin(), all.end()) : Row{Widget::timer, Widget::week});
        QCOMPARE(bool(home.view->scroll()->graphicsEffect()), scrolls);
        const QImage image = home.picture(scrolls ? "home-row-scrolling" : "home-row-fitting");
        const QRect row(home.view->geometry().topLeft() * 2, home.view->size() * 2);
        auto brightest = [&](double from, double to) {
            int most = 0;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left() + int(row.width() * from); x < row.left() + int(row.width() * to); ++x)
                    most = std::max(most, qGray(image.pixel(x, y)));
            return most;
        };
        QCOMPARE(brightest(0.1, 0.9), 255);
        if (scrolls)
            QVERIFY(brightest(0.995, 1) < 64);
    }

    // Editing sets the widgets aside under a resting pointer: the one it rested on loses its
    // hover look (the timer its minus and plus) instead of keeping it in its tile and after.
    void editingEndsTheHoverLook()
    {
        Section home({Widget::timer, Widget::week});
        QVERIFY(QTest::qWaitForWindowExposed(&home.backdrop));
        auto* timer = qobject_cast<TimerWidget*>(home.view->row()->slots()[0]->body()->view());
        QVERIFY(timer);
        QTest::mouseMove(home.backdrop.windowHandle(), timer->mapTo(&home.backdrop, QPoint(20, 20)));
        QVERIFY(timer->nudging());
        home.state.setEditing(true);
        QVERIFY(!timer->nudging());
        QVERIFY(timer->plusButton()->isHidden());
    }

    // The player's cover glow and light reach past the widget's frame into the slot's room, left
    // of it, above and below, and fade out before the room's edge instead of being cut there.
    void playerGlowReachesPastItsFrame()
    {
        Media::Track track;
        track.title = "Midnight City";
        track.artist = "M83";
        track.playing = true;
        track.duration = 243;
        QImage cover(120, 120, QImage::Format_RGB32);
        cover.fill(QColor(220, 30, 40));
        Media::shared().setShowcase(track, cover, {QColor(220, 30, 40)});
        Section home({Widget::player, Widget::week});
        const QImage image = home.picture("home-row-player-glow");
        Media::shared().setShowcase(std::nullopt, QImage(), {});
        const WidgetSlot* slot = home.view->row()->slots()[0];
        const QRect frame(slot->mapTo(&home.backdrop, slot->bodyRect().topLeft().toPoint()), PlayerWidget::frame);
        const QRect room = frame.marginsAdded(QMargins(WidgetSlot::margin, WidgetSlot::margin, 0, WidgetSlot::margin));
        auto red = [&](int x, int y) { return qRed(image.pixel(2 * x, 2 * y)); };
        const int coverX = frame.left() + int(PlayerWidget::coverSide / 2);
        for (const QPoint& beside : {QPoint(frame.left() - 6, frame.center().y()), QPoint(coverX, frame.top() - 6),
                 QPoint(coverX, frame.bottom() + 6)})
            QVERIFY2(red(beside.x(), beside.y()) > 12, qPrintable(QString("no glow at %1,%2").arg(beside.x()).arg(beside.y())));
        for (const QPoint& edge : {QPoint(room.left(), frame.center().y()), QPoint(coverX, room.top()), QPoint(coverX, room.bottom())})
            QVERIFY2(red(edge.x(), edge.y()) < 3, qPrintable(QString("glow cut at %1,%2: %3").arg(edge.x()).arg(edge.y()).arg(red(edge.x(), edge.y()))));
    }

    // A slot keeps its view as long as its widget and occurrence stay, so a twin never takes
    // over its sibling's note field.
    void slotsKeepTheirViews()
    {
        Section home({Widget::notes, Widget::pulse, Widget::notes});
        const auto slots = home.view->row()->slots();
        QCOMPARE(slots[0]->occurrence(), 0);
        QCOMPARE(slots[2]->occurrence(), 1);
        home.config.setWidgets({Widget::pulse, Widget::notes, Widget::notes});
        const auto after = home.view->row()->slots();
        QCOMPARE(after[0], slots[1]);
        QCOMPARE(after[1], slots[0]);
        QCOMPARE(after[2], slots[2]);
    }

    void rowFrameIsStored()
    {
        Section home({Widget::player, Widget::pulse, Widget::week});
        QCOMPARE(home.state.rowFrame.size(), QSizeF(746, 112));
        QCOMPARE(home.state.rowFrame, home.view->measuredRowFrame());
    }

    // Slots come and go along the change that added or removed them, faded and shrunk about
    // their centre, while the live widget waits; outside an animation they come and go at once.
    void slotsComeAndGo()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        {
            Section home({Widget::week, Widget::notes});
            withAnimation(Motion::soft, [&] { home.config.set(Widget::volume, true); });
            WidgetSlot* volume = home.view->row()->slots().last();
            QCOMPARE(volume->widget(), Widget::volume);
            QCOMPARE(volume->presence(), 0.0);
            QVERIFY(volume->body()->aside());
            frames.advance(0.05);
            QVERIFY2(between(volume->presence()), qPrintable(QString::number(volume->presence())));
            home.picture("home-slot-coming");
            frames.advance(1);
            QCOMPARE(volume->presence(), 1.0);
            QVERIFY(!volume->body()->aside());

            QPointer<WidgetSlot> notes = home.view->row()->slots()[1];
            withAnimation(Motion::soft, [&] { home.config.set(Widget::notes, false); });
            QCOMPARE(home.view->row()->slots().size(), 2);
            QVERIFY(notes && notes->leaving());
            QVERIFY(notes->testAttribute(Qt::WA_TransparentForMouseEvents));
            frames.advance(0.05);
            QVERIFY2(between(notes->presence()), qPrintable(QString::number(notes->presence())));
            frames.advance(1);
            dropDeleted();
            QVERIFY(!notes);

            home.config.set(Widget::usage, true);
            QCOMPARE(home.view->row()->slots().last()->presence(), 1.0);
            QCOMPARE(frames.runningCount(), 0);
        }
        Motion::setAnimationsOff(true);
    }

    // The wiggling tiles draw a picture of their widget that is taken again only when the widget
    // changes, and nothing runs once editing is over.
    void tilesKeepTheirPictureWhileTheyWiggle()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        {
            Section home({Widget::week, Widget::notes});
            home.state.setEditing(true);
            WidgetSlot* week = home.view->row()->slots()[0];
            WidgetSlot* notes = home.view->row()->slots()[1];
            const qint64 weekPicture = week->snapshot().cacheKey();
            const qint64 notesPicture = notes->snapshot().cacheKey();
            for (int swing = 0; swing < 6; ++swing) {
                frames.advance(0.2);
                home.time.advance(0.2);
                QCoreApplication::processEvents();
                home.picture("home-row-wiggling");
            }
            QCOMPARE(week->snapshot().cacheKey(), weekPicture);
            QCOMPARE(notes->snapshot().cacheKey(), notesPicture);

            home.config.setNotes("Buy milk");
            home.time.advance(BodyPicture::refreshSeconds);
            QVERIFY(notes->snapshot().cacheKey() != notesPicture);

            home.state.setEditing(false);
            home.config.setNotes("Buy bread");
            frames.advance(1);
            QCoreApplication::processEvents();
            frames.advance(1);
            QCOMPARE(frames.runningCount(), 0);
            for (WidgetSlot* slot : home.view->row()->slots())
                QVERIFY(!slot->picture().refreshing());
        }
        Motion::setAnimationsOff(true);
    }

    // A preview on screen follows its widget at a modest rate, a burst of changes making one new
    // picture; one off screen is only dropped; nothing waits while the widget does not change.
    void previewsFollowTheirWidget()
    {
        TempConfig desk;
        VirtualTime time;
        NotchState state(desk.config, desk.store);
        WidgetBody body(Widget::notes, state, desk.config);
        BodyPicture preview(body, nullptr);
        const qint64 first = preview.picture().cacheKey();
        QCOMPARE(preview.picture().cacheKey(), first);

        desk.config.setNotes("milk");
        QVERIFY(!preview.refreshing());
        const qint64 second = preview.picture().cacheKey();
        QVERIFY(second != first);

        preview.setLive(true);
        QSignalSpy refreshed(&preview, &BodyPicture::refreshed);
        for (const char* text : {"m", "mi", "mil"})
            desk.config.setNotes(text);
        time.advance(BodyPicture::refreshSeconds - 0.01);
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(preview.picture().cacheKey(), second);
        time.advance(0.01);
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(preview.picture().cacheKey() != second);
        // One more look finds the widget holding still: nothing more is taken or waited for.
        time.advance(BodyPicture::refreshSeconds);
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(!preview.refreshing());
        // The row's order shows in no widget.
        desk.config.setWidgets({Widget::pulse});
        QVERIFY(!preview.refreshing());

        // A card's preview is live while its gallery shows.
        state.setEditing(true);
        QWidget back;
        auto* gallery = new EditGallery(state, desk.config, &back);
        GalleryCard* card = cardOf(*gallery, Widget::notes);
        QVERIFY(card);
        QVERIFY(!card->picture().live());
        back.show();
        QVERIFY(card->picture().live());
        back.hide();
        QVERIFY(!card->picture().live());
    }

    // A card pictures its widget as the row draws it: laid out and showing its services, with
    // every part the row shows.
    void cardsPictureTheirWidgetAsTheRowDoes_data()
    {
        QTest::addColumn<Widget>("widget");
        for (Widget widget : allCases<Widget>())
            QTest::newRow(qPrintable(rawValue(widget))) << widget;
    }
    void cardsPictureTheirWidgetAsTheRowDoes()
    {
        QFETCH(Widget, widget);
        FakeLocator locator;
        // The shared services keep the sound server they start with: these outlive every test.
        SoundServer::install(&sound_);
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        // The gallery first: its card is the first to show the widget.
        Section gallery({});
        gallery.state.setEditing(true);
        QWidget back;
        auto* cards = new EditGallery(gallery.state, gallery.config, &back);
        back.resize(cards->size());
        back.show();
        GalleryCard* card = cardOf(*cards, widget);
        QVERIFY(card);
        // Drawn first into a picture, as the demo mode and the settings stage draw the island.
        Render::toImage(back);
        for (int step = 0; step < 8; ++step) {
            frames.advance(0.25);
            gallery.time.advance(0.25);
        }
        const QImage pictured = card->picture().picture().toImage();
        QImage row;
        {
            Section home({widget});
            frames.advance(2);
            WidgetBody* body = home.view->row()->slots()[0]->body();
            row = body->grab(body->frame()).toImage();
        }
        Motion::setAnimationsOff(true);
        SoundServer::install(nullptr);
        Render::savePng(row, "card-" + rawValue(widget) + "-row");
        Render::savePng(pictured, "card-" + rawValue(widget) + "-card");
        Render::savePng(card->findChild<WidgetBody*>()->grab().toImage(), "card-" + rawValue(widget) + "-fresh");
        QCOMPARE(pictured.size(), row.size());
        const Render::AlphaGap gap = Render::alphaGap(row, pictured);
        QVERIFY2(gap.mean < 2, qPrintable(QString("mean alpha gap %1, largest %2").arg(gap.mean).arg(gap.largest)));
    }

    // A card's widget runs as on screen (it follows its services) while its gallery shows,
    // but takes neither the pointer nor the keyboard.
    void cardWidgetsRunButAreOutOfReach()
    {
        Section home({});
        home.state.setEditing(true);
        QWidget back;
        auto* gallery = new EditGallery(home.state, home.config, &back);
        back.resize(gallery->size());
        const int watchers = Pulse::shared().watchers();
        back.show();
        QCOMPARE(Pulse::shared().watchers(), watchers + 1);
        GalleryCard* tasks = cardOf(*gallery, Widget::tasks);
        QCOMPARE(tasks->childAt(tasks->tileRect().center().toPoint()), nullptr);
        QLineEdit* field = tasks->findChild<TasksWidget*>()->field();
        back.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&back));
        field->setFocus();
        QVERIFY(!field->hasFocus());
        back.hide();
        QCOMPARE(Pulse::shared().watchers(), watchers);
    }

    // Cards come and go faded and shrunk; the others move to their new places along the change.
    void galleryCardsComeAndGo()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        {
            Section home({Widget::player, Widget::volume});
            home.state.setScreenWidth(1512);
            home.state.setEditing(true);
            QWidget back;
            back.setAutoFillBackground(true);
            back.setPalette(QPalette(Qt::black));
            auto* gallery = new EditGallery(home.state, home.config, &back);
            back.resize(gallery->size());
            back.show();
            QPointer<GalleryCard> week = cardOf(*gallery, Widget::week);
            GalleryCard* timer = cardOf(*gallery, Widget::timer);
            const QPoint weekPlace = week->pos();
            const QPoint timerPlace = timer->pos();

            withAnimation(Motion::pop, [&] { home.config.set(Widget::week, true); });
            QVERIFY(week && week->leaving());
            QVERIFY(!gallery->cards().contains(week.data()));
            frames.advance(0.05);
            QVERIFY2(between(week->presence()), qPrintable(QString::number(week->presence())));
            QVERIFY(timer->pos().x() < timerPlace.x() && timer->pos().x() > weekPlace.x());
            Render::savePng(Render::toImage(back), "home-gallery-card-going");
            frames.advance(2);
            dropDeleted();
            QVERIFY(!week);
            QCOMPARE(timer->pos(), weekPlace);

            withAnimation(Motion::soft, [&] { home.config.set(Widget::week, false); });
            GalleryCard* back2 = cardOf(*gallery, Widget::week);
            QCOMPARE(back2->presence(), 0.0);
            QCOMPARE(back2->pos(), weekPlace);
            frames.advance(2);
            QCOMPARE(back2->presence(), 1.0);
            QCOMPARE(timer->pos(), timerPlace);
        }
        Motion::setAnimationsOff(true);
    }

    // The chips and Done are buttons that dip while held; a click picks a topic or ends editing.
    void galleryButtons()
    {
        Section home({Widget::player});
        home.state.setEditing(true);
        int ended = 0;
        home.state.endEditing = [&] { ++ended; };
        EditGallery gallery(home.state, home.config);
        gallery.show();
        PillButton* music = gallery.chips()[1];
        const QPoint middle = music->rect().center();
        QTest::mousePress(music, Qt::LeftButton, {}, middle);
        QCOMPARE(music->pressScale(), PressedLook::pressedScale);
        QTest::mouseRelease(music, Qt::LeftButton, {}, middle);
        QCOMPARE(music->pressScale(), 1.0);
        QCOMPARE(gallery.topic(), std::optional(WidgetTopic::music));
        QTest::mouseClick(gallery.chips()[0], Qt::LeftButton, {}, gallery.chips()[0]->rect().center());
        QCOMPARE(gallery.topic(), std::nullopt);
        // The capsule's corners are not the button's.
        QTest::mouseClick(gallery.done(), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(ended, 0);
        QTest::mouseClick(gallery.done(), Qt::LeftButton, {}, gallery.done()->rect().center());
        QCOMPARE(ended, 1);
        QCOMPARE(gallery.done()->geometry().right() + 1, gallery.width() - 22);
    }

    // The minus button dips while held too, and takes the widget away when let go on it.
    void minusDips()
    {
        Section home({Widget::week, Widget::notes});
        home.state.setEditing(true);
        WidgetSlot* week = home.view->row()->slots()[0];
        const QPoint minus = week->minusRect().center().toPoint();
        QTest::mousePress(week, Qt::LeftButton, {}, minus);
        QCOMPARE(week->minusScale(), PressedLook::pressedScale);
        QTest::mouseRelease(week, Qt::LeftButton, {}, minus);
        QCOMPARE(week->minusScale(), 1.0);
        QCOMPARE(home.config.widgets(), Row{Widget::notes});
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void pictures()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        {
            Section home({Widget::week, Widget::notes, Widget::volume, Widget::usage});
            home.config.setNotes(language == "ru" ? "Купить молоко" : "Buy milk\nCall the garage");
            const QImage image = home.picture("home-row-" + language);
            QCOMPARE(image.size(), home.backdrop.size() * 2);
        }
        {
            Section home({Widget::week, Widget::notes, Widget::volume});
            home.picture("home-row-placeholder-" + language);
            home.state.setEditing(true);
            home.state.setLiftTarget(0);
            home.picture("home-row-editing-" + language);
        }
        {
            Section home({});
            home.picture("home-row-empty-" + language);
        }
        {
            Section home({Widget::player, Widget::volume});
            home.state.setEditing(true);
            QWidget back;
            back.setAutoFillBackground(true);
            back.setPalette(QPalette(Qt::black));
            EditGallery& gallery = *new EditGallery(home.state, home.config, &back);
            QCOMPARE(gallery.cards().size(), 11);
            back.resize(gallery.size());
            Render::savePng(Render::toImage(back), "home-gallery-" + language);
            gallery.setTopic(WidgetTopic::music);
            QVERIFY(gallery.cards().isEmpty());
            QCOMPARE(gallery.emptyText(), language == "ru" ? QString("Все виджеты этой темы уже в острове")
                                                          : QString("Every widget of this topic is already in the island"));
            back.resize(gallery.size());
            Render::savePng(Render::toImage(back), "home-gallery-music-" + language);
            home.state.setLiftRemoving(true);
            QCOMPARE(gallery.hint(), language == "ru" ? QString("Отпустите, чтобы убрать виджет")
                                                     : QString("Let go to take the widget away"));
        }
    }
};

QTEST_MAIN(TestHomeSection)
#include "tst_homeSection.moc"
