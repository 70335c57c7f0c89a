#include "Island/NotchState.h"
#include "Kit/Scroll.h"
#include "Model/AppLanguage.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Sections/Home/EditGallery.h"
#include "Sections/Home/GalleryCard.h"
#include "Sections/Home/HomeRow.h"
#include "Sections/Home/HomeView.h"
#include "Sections/Home/NotesWidget.h"
#include "Sections/Home/VolumeWidget.h"
#include "Sections/Home/WidgetBody.h"
#include "Sections/Home/WidgetSlot.h"
#include "Services/Activity.h"
#include "Services/AudioOutput.h"
#include "Services/Mixer.h"
#include "fakes/CalendarRig.h"
#include "fakes/FakeRunningApps.h"
#include "fakes/FakeSoundServer.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QGraphicsEffect>
#include <QPlainTextEdit>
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

} // namespace

class TestHomeSection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Motion::setAnimationsOff(true);
    }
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
            QCOMPARE(body.size(), QSize(int(HomeLayout::widgetWidth(widget)), 112));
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
