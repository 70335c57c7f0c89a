/*
 * Drives the clipboard section's cards and rows, the floating strip and the Home widget against a
 * fake pasteboard, then checks what they show and what they write back. Content goes from
 * Rig::copy() to the fake board, is picked up by the clipboard's next poll, and reaches the views
 * built on that same clipboard and config. Two clocks move separately: `rig.time` runs polls, ages
 * and delays, while `moving.frames` runs the animations. Animations are off for the whole run
 * except while a Moving object lives, so a test without one sees end states at once. The render
 * tests give each picture a name of its own.
 */
#include "Island/FloatPanel.h"
#include "Island/NotchState.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Clipboard/ClipCard.h"
#include "Sections/Clipboard/ClipLine.h"
#include "Sections/Clipboard/ClipStrip.h"
#include "Sections/Clipboard/ClipStripView.h"
#include "Sections/Clipboard/ClipText.h"
#include "Sections/Clipboard/ClipboardView.h"
#include "Sections/Clipboard/KindChip.h"
#include "Sections/Clipboard/ModeButton.h"
#include "Sections/Clipboard/RemoveButton.h"
#include "Sections/Clipboard/StripCard.h"
#include "Sections/Home/Widgets/ClipRow.h"
#include "Sections/Home/Widgets/ClipsWidget.h"
#include "fakes/FakePasteboard.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

// Encodes a two-colour gradient of the given size, so an image item has real PNG bytes to decode
// and a pixel size a test can check.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(250, 120, 60));
    gradient.setColorAt(1, QColor(120, 60, 220));
    painter.fillRect(image.rect(), gradient);
    // The painter has to let go of the image before it is read for encoding below.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the encoded data is there once save() returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Delivers the enter event directly and at once, so no real pointer has to move and the hover
// state can be checked on the next line.
void hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

// The counterpart of hover(): a leave event carries no position, so a plain QEvent is enough.
void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Strictly part-way: a motion caught in flight.
bool midway(double share) { return share > 0.02 && share < 0.98; }

// Transition pictures still playing in `parent`. A picture that has gone deletes its view
// after it, hence two rounds.
int playing(QWidget* parent)
{
    // Objects given to deleteLater() wait for control to return to the event loop, which does not
    // happen between two checks of a test. Asking for this event type by name delivers their
    // deletion now, for each object of the thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counts direct children alone, so the caller has to pass the very widget the pictures play
    // in: the view for a mode switch, the column or row of items for a single item.
    return int(parent->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly).size());
}

// Animations run on virtual frames for the life of a test.
struct Moving {
    // `frames` is a member and so is built before this body runs: the virtual frames are in place
    // before animations come on. Tests make a Moving first, which also makes it outlive their
    // views.
    Moving() { Motion::setAnimationsOff(false); }
    // Restores the state initTestCase() sets, before `frames` goes, so the next test again sees
    // end states at once.
    ~Moving() { Motion::setAnimationsOff(true); }
    VirtualFrames frames;
};

// Counts the Escape presses that reach `watched`.
struct EscapeCounter : QObject {
    // Being a filter, the counter sees a press before the widget handles it, but after any filter
    // on the application.
    explicit EscapeCounter(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        // The press is counted and let through, so watching does not change what happens to it.
        return false;
    }
    int count = 0;
};

// A history on a fake clipboard and virtual time, with the settings of a test's own.
struct Rig : TempConfig {
    // Polling starts here; without it nothing put on the board would enter the history.
    Rig() { clipboard.start(); }

    // Puts the content on the board and moves time by exactly one poll, so one call makes one
    // read. The read may still be under way after that poll, hence the wait, which runs the real
    // event loop until it ends. Virtual time stands still meanwhile.
    void copy(const FakePasteboard::Content& content)
    {
        board.put(content);
        time.advance(Clipboard::pollSeconds);
        QTRY_VERIFY(!clipboard.reading());
    }
    // The fields are, in order, the offered formats, the URLs, the text, the image bytes and the
    // image's format.
    void copyText(const QString& text) { copy({{"text/plain"}, {}, text, {}, {}}); }
    // A history of every kind, the newest first.
    void fill()
    {
        // Copied first, so it ends up last: the finished history is text (0), link (1), color (2),
        // image (3), file (4), and the tests below rely on these indexes. The pauses in between
        // spread the ages: the text is 30 s old and reads "just now", while the file is at least
        // 7200 + 600 + 300 + 100 + 30 = 8230 s old, over two hours.
        copy({{"text/uri-list"}, {QUrl::fromLocalFile("/home/anna/Documents/Quarterly report 2026.pdf")}, {}, {}, {}});
        time.advance(7200);
        copy({{"image/png"}, {}, {}, png(640, 400), "image/png"});
        time.advance(600);
        // The spaces around the value are deliberate input: it must still count as a color and be
        // labelled without them.
        copyText("  #ff8800  ");
        time.advance(300);
        copyText("https://github.com/quillmere/quillmere/pull/26");
        time.advance(100);
        // Several lines in one item, for the places that have to join, wrap or cut them.
        copyText("Созвон перенесли на четыре, ссылка та же.\nВторая строка заметки\nтретья\nчетвёртая\nпятая");
        time.advance(30);
    }
    // Gives the previews in the history's own order, newest first, so one comparison checks both
    // what is kept and what a copy has moved to the front.
    QStringList texts() const
    {
        QStringList list;
        for (const Clipboard::Item& item : clipboard.items())
            list.append(item.preview());
        return list;
    }

    // The order of these members matters: time and board are built before the clipboard that works
    // with them and are destroyed after it. `config` and `store` come from the base, which is
    // built before all of them.
    VirtualTime time;
    FakePasteboard board;
    Clipboard clipboard{config};
    NotchState state{config, store};
};

} // namespace

// The Clipboard section, its cards and rows, the strip and the Home clips widget.
class TestClipboardSection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The setting is global; a test that needs motion makes a Moving, which turns it back off at
    // its end.
    void initTestCase() { Motion::setAnimationsOff(true); }
    // Runs after each test and each data row. The language is global too, and tests without a
    // language column compare English words such as "Copied" and "Image".
    void cleanup() { setAppLanguage("en"); }

    // The rows sit on both sides of each change of unit. Amounts are cut, not rounded: 3599 s is
    // 59.98 minutes and reads 59 min, 86399 s is 23.99 hours and reads 23 h. Under a minute, or in
    // the future, no number is shown.
    void ages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("ago");
        QTest::addColumn<QString>("brief");
        QTest::newRow("59.9 s") << "en" << 59.9 << "just now" << "just now";
        QTest::newRow("future") << "en" << -5.0 << "just now" << "just now";
        QTest::newRow("60 s") << "en" << 60.0 << "1 min ago" << "1 min";
        QTest::newRow("3599 s") << "en" << 3599.0 << "59 min ago" << "59 min";
        QTest::newRow("3600 s") << "en" << 3600.0 << "1 h ago" << "1 h";
        QTest::newRow("86399 s") << "en" << 86399.0 << "23 h ago" << "23 h";
        QTest::newRow("86400 s") << "en" << 86400.0 << "1 d ago" << "1 d";
        QTest::newRow("48 h") << "en" << 172800.0 << "2 d ago" << "2 d";
        QTest::newRow("ru now") << "ru" << 10.0 << "только что" << "только что";
        QTest::newRow("ru 5 min") << "ru" << 300.0 << "5 мин назад" << "5 мин";
        QTest::newRow("ru 21 h") << "ru" << 75600.0 << "21 ч назад" << "21 ч";
        QTest::newRow("ru 3 d") << "ru" << 259200.0 << "3 дн назад" << "3 дн";
    }
    void ages()
    {
        QFETCH(QString, language);
        QFETCH(double, seconds);
        QFETCH(QString, ago);
        QFETCH(QString, brief);
        // Holds the clock still, so the age does not grow between making the date and reading it.
        VirtualTime time;
        setAppLanguage(language);
        // The sign is turned round to get a date in the past; the row with -5 therefore gives one
        // 5 s ahead of now.
        const QDateTime date = Clock::now().addMSecs(qint64(-seconds * 1000));
        QCOMPARE(ClipCard::ago(date), ago);
        QCOMPARE(ClipCard::brief(date), brief);
    }

    void shownItems()
    {
        Rig rig;
        rig.fill();
        const QList<Clipboard::Item>& items = rig.clipboard.items();
        // Returns the ids of the items' kinds, not their preview text; fill() makes one item of
        // each kind, so an id identifies its item.
        const auto previews = [](const QList<Clipboard::Item>& list) {
            QStringList kinds;
            for (const Clipboard::Item& item : list)
                kinds.append(Clipboard::id(item.kind()));
            return kinds;
        };
        // Cards show everything whatever the list's filter and search.
        QCOMPARE(ClipboardView::shown(items, false, Clipboard::Kind::link, "zzz").size(), 5);
        // With the second argument true the filter and search apply. No kind means every kind, a
        // search of spaces counts as none, and letter case is ignored.
        QCOMPARE(previews(ClipboardView::shown(items, true, Clipboard::Kind::link, "")), QStringList{"link"});
        QCOMPARE(previews(ClipboardView::shown(items, true, std::nullopt, "")),
            (QStringList{"text", "link", "color", "image", "file"}));
        QCOMPARE(previews(ClipboardView::shown(items, true, std::nullopt, "  ")).size(), 5);
        QCOMPARE(previews(ClipboardView::shown(items, true, std::nullopt, "QUARTERLY")), QStringList{"file"});
        // Filter and search must both match: the link holds "github" but is not of kind text, and
        // the text item does not hold the word, so nothing is left.
        QCOMPARE(previews(ClipboardView::shown(items, true, Clipboard::Kind::text, "github")), QStringList{});
    }

    // The button counts what lies beyond the first four items: 5 gives 1, 40 gives 36. With four
    // or fewer there is nothing to count and the caption is the plain word. Russian puts the word
    // before the number, so the two languages differ in order as well as in words.
    void modeButton_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("caption");
        QTest::newRow("three items") << "en" << 3 << "list";
        QTest::newRow("four items") << "en" << 4 << "list";
        QTest::newRow("five items") << "en" << 5 << "1\nmore";
        QTest::newRow("forty items") << "en" << 40 << "36\nmore";
        QTest::newRow("ru three") << "ru" << 3 << "список";
        QTest::newRow("ru five") << "ru" << 5 << "ещё\n1";
    }
    void modeButton()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, caption);
        setAppLanguage(language);
        ModeButton button(false, ClipboardView::more(count), [] {});
        QCOMPARE(button.caption(), caption);
    }

    void modeSwitchHoldsTheIslandAndKeepsTheFilter()
    {
        Rig rig;
        rig.fill();
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        // The tests use a height of 118 for the cards and 252 for the list.
        view.resize(int(rig.state.paneWidth()), 118);
        QCOMPARE(view.cards().size(), 5);
        view.modeButton()->click();
        QVERIFY(rig.config.clipCompact());
        // An exact comparison works because virtual time moves only when a test advances it.
        QCOMPARE(rig.state.holdUntil, Clock::fromNow(0.8));
        QCOMPARE(view.lines().size(), 5);
        // The chip and the search field are used together here; the link is the one item that
        // passes both.
        view.chips()[2]->click(); // Link
        view.searchField()->setText("github");
        QCOMPARE(view.lines().size(), 1);
        view.modeButton()->click();
        // The cards ignore the filter and the search, yet both survive the visit: the list is back
        // to one row after the next click.
        QCOMPARE(view.cards().size(), 5);
        view.modeButton()->click();
        QCOMPARE(view.lines().size(), 1);
        QCOMPARE(view.filter(), Clipboard::Kind::link);
        // The first chip lifts the kind filter. The search for "github" still stands, so the list
        // stays at one row.
        view.chips()[0]->click();
        QCOMPARE(view.lines().size(), 1);
        // Clearing empties the whole history, not just the one row that passes the search.
        view.clearButton()->click();
        QVERIFY(rig.clipboard.items().isEmpty());
        QVERIFY(view.lines().isEmpty());
    }

    // A click confirms at once and writes 0.7 s later; every click writes once; a card made
    // anew for the same item keeps its confirmation.
    void cardCopiesAfterItsConfirmation()
    {
        Rig rig;
        rig.copyText("first");
        rig.copyText("second");
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        view.resize(int(rig.state.paneWidth()), 118);
        // The older item, "first", so that its move to the front after the write can be seen.
        ClipCard* card = view.cards()[1];
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QVERIFY(card->copied());
        hover(card);
        // While a card confirms, hovering it does not bring up its remove control; a list row
        // behaves differently, see removeControls().
        QVERIFY(!card->removeButton()->isVisibleTo(card));
        rig.time.advance(0.3);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        // The clicks come at 0 and 0.3 s, so their writes are due at 0.7 and 1.0 s. This stops at
        // 0.69 with nothing written; the next step reaches 0.71 and one write, the last 1.01 and
        // the second.
        rig.time.advance(0.39);
        QCOMPARE(rig.board.writes, 0);
        rig.time.advance(0.02);
        QCOMPARE(rig.board.writes, 1);
        QCOMPARE(rig.texts(), (QStringList{"first", "second"}));
        // The first click's end hides the confirmation although a second click followed.
        QCOMPARE(view.cards().first(), card);
        QVERIFY(!card->copied());
        rig.time.advance(0.3);
        QCOMPARE(rig.board.writes, 2);
    }

    void clickThenCloseStillWrites()
    {
        Rig rig;
        rig.copyText("kept");
        rig.copyText("newer");
        // Made on the heap so that it can be deleted while its write is still pending.
        auto* view = new ClipboardView(rig.state, rig.clipboard, rig.config);
        view->resize(int(rig.state.paneWidth()), 252);
        // The view follows the setting without being rebuilt, so its rows can be asked for right
        // away.
        rig.config.setClipCompact(true);
        ClipLine* line = view->lines()[1];
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        QCOMPARE(line->label(), "Copied");
        // The write must not depend on the view: it was asked for by the click, and closing the
        // section within the delay still has to put "kept" on the board and at the front of the
        // history.
        delete view;
        rig.time.advance(Clipboard::copyDelay);
        QCOMPARE(rig.board.current.text, "kept");
        QCOMPARE(rig.texts().first(), "kept");
    }

    void removeControls()
    {
        Rig rig;
        rig.copyText("a");
        rig.copyText("b");
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        view.resize(int(rig.state.paneWidth()), 118);
        ClipCard* card = view.cards().first();
        QVERIFY(!card->removeButton()->isVisibleTo(card));
        hover(card);
        QVERIFY(card->removeButton()->isVisibleTo(card));
        card->removeButton()->click();
        QCOMPARE(rig.texts(), QStringList{"a"});
        // A click on the remove control must not also count as a click on the card, which would
        // copy the item.
        QCOMPARE(rig.board.writes, 0);
        rig.config.setClipCompact(true);
        ClipLine* line = view.lines().first();
        hover(line);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(40, 15));
        // A row keeps its remove control while confirming.
        QVERIFY(line->removeButton()->isVisibleTo(line));
        // Removing works in the middle of a confirmation as well, and takes the last item with it.
        line->removeButton()->click();
        QVERIFY(rig.clipboard.items().isEmpty());
    }

    void lineLabels()
    {
        Rig rig;
        rig.fill();
        // Set before the view is made, so this also covers a view that starts out as a list.
        rig.config.setClipCompact(true);
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        QStringList labels;
        for (ClipLine* line : view.lines())
            labels.append(line->label());
        // Line feeds become single spaces, so a row stays one line high. The checks below cover
        // the other forms: a color without its outer spaces, an image by its pixel size, a file by
        // its name without the folder.
        QCOMPARE(labels[0], "Созвон перенесли на четыре, ссылка та же. Вторая строка заметки третья четвёртая пятая");
        QCOMPARE(labels[2], "#ff8800");
        QCOMPARE(labels[3], "640 × 400");
        QCOMPARE(labels[4], "Quarterly report 2026.pdf");
    }

    // Also supplies the rows for stripPictures() and clipsWidgetPictures().
    void sectionPictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void sectionPictures()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        Rig rig;
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        view.resize(int(rig.state.paneWidth()), 118);
        // Taken before fill(), so this is the section with an empty history.
        Render::onBlack(view, "clipboard-cards-empty-" + language);
        rig.fill();
        view.cards()[1]->setAttribute(Qt::WA_UnderMouse);
        hover(view.cards()[1]);
        Render::onBlack(view, "clipboard-cards-" + language);
        rig.config.setClipCompact(true);
        view.resize(int(rig.state.paneWidth()), 252);
        hover(view.lines()[2]);
        Render::onBlack(view, "clipboard-list-" + language);
        view.chips()[1]->click();
        // Of the filled history the multi-line text alone holds this word; the next search matches
        // no item and gives the picture of an empty result.
        view.searchField()->setText("четыре");
        Render::onBlack(view, "clipboard-list-search-" + language);
        view.searchField()->setText("nothing like this");
        const QImage found = Render::onBlack(view, "clipboard-list-nothing-found-" + language);
        QVERIFY(!found.isNull());
    }

    // Hover and confirmation blend along the quick spring: caught mid-way, a card's highlight,
    // its remove control and its "Copied" overlay are part-way; a remove control on its way out
    // takes no click and is hidden once gone.
    void hoverAndConfirmationMove()
    {
        // Declared before the rig and the view, so that it is destroyed after them.
        Moving moving;
        Rig rig;
        rig.copyText("a");
        rig.copyText("b");
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        view.resize(int(rig.state.paneWidth()), 118);
        ClipCard* card = view.cards().first();
        hover(card);
        // Far enough for the spring to have left its start and too short for it to arrive.
        moving.frames.advance(0.05);
        QVERIFY(midway(card->hoverShare()));
        QVERIFY(midway(card->removeButton()->presence()));
        // One second lets the spring settle; the shares then have to be exactly 1, not just close
        // to it.
        moving.frames.advance(1);
        QCOMPARE(card->hoverShare(), 1.0);
        QCOMPARE(card->removeButton()->presence(), 1.0);
        QVERIFY(!card->removeButton()->testAttribute(Qt::WA_TransparentForMouseEvents));

        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        moving.frames.advance(0.05);
        QVERIFY(midway(card->confirmation()));
        QVERIFY(card->removeButton()->isVisibleTo(card));
        // The control is still drawn while it fades, so visibility alone would let a click remove
        // the item. Being transparent to the mouse, it lets such a click pass through.
        QVERIFY(card->removeButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
        Render::onBlack(view, "clipboard-card-confirming-50ms");
        moving.frames.advance(1);
        QCOMPARE(card->confirmation(), 1.0);
        QVERIFY(!card->removeButton()->isVisibleTo(card));
        // Virtual time ends the confirmation, so copied() changes at once. The overlay's own share
        // has not moved yet; it follows when frames are advanced below.
        rig.time.advance(Clipboard::copyDelay);
        QVERIFY(!card->copied());
        moving.frames.advance(0.05);
        QVERIFY(midway(card->confirmation()));
        moving.frames.advance(1);
        QCOMPARE(card->confirmation(), 0.0);
        // The card has not been left since hover(), so its remove control comes back once the
        // confirmation has faded.
        QVERIFY(card->removeButton()->isVisibleTo(card));

        rig.config.setClipCompact(true);
        view.resize(int(rig.state.paneWidth()), 252);
        ClipLine* line = view.lines().first();
        hover(line);
        moving.frames.advance(1);
        leave(line);
        moving.frames.advance(0.05);
        QVERIFY(midway(line->hoverShare()));
        QVERIFY(midway(line->removeButton()->presence()));
        QVERIFY(line->removeButton()->isVisibleTo(line));
        moving.frames.advance(1);
        QVERIFY(!line->removeButton()->isVisibleTo(line));
        // Settled motions must stop asking for frames, or the section would keep working while
        // nothing moves.
        QCOMPARE(moving.frames.runningCount(), 0);
    }

    // The mode button travels from the end of the cards row to the end of the header while the
    // cards leave and the list comes in as pictures; at rest only the list shows.
    void modeSwitchMoves()
    {
        Moving moving;
        Rig rig;
        rig.fill();
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        const int w = int(rig.state.paneWidth());
        view.resize(w, 118);
        // Rendering delivers the resize a hidden view holds back.
        Render::onBlack(view, "clipboard-switch-before");
        const QRect cards = view.modeButton()->geometry();
        // In the cards layout the button takes the last 44 points of the width.
        QCOMPARE(cards.left(), w - 44);
        view.modeButton()->click();
        view.resize(w, 252);
        // In the list's header it is 26 points square, one point from the top, so on the way its
        // left edge goes from w - 44 to w - 26 while its top moves up.
        const QRect header(w - 26, 1, 26, 26);
        int shot = 0;
        for (const int ms : {50, 100, 200}) {
            // The listed times count from the click, while advance() takes a step, so the
            // difference is passed: 50, 50 and 100 ms.
            moving.frames.advance((ms - shot) / 1000.0);
            shot = ms;
            Render::onBlack(view, QString("clipboard-switch-%1ms").arg(ms));
            if (ms == 100) {
                const QRect now = view.modeButton()->geometry();
                QVERIFY2(now.left() > cards.left() && now.left() < header.left(), qPrintable(QString::number(now.left())));
                QVERIFY(now.top() > header.top() && now.top() < cards.top());
                // One picture for the cards that leave and one for the list that comes in.
                QCOMPARE(playing(&view), 2);
            }
        }
        moving.frames.advance(2);
        QCOMPARE(view.modeButton()->geometry(), header);
        QCOMPARE(playing(&view), 0);
        QCOMPARE(view.lines().size(), 5);
        QVERIFY(view.lines().first()->isVisibleTo(&view));
        // The cards are gone for good once the list is at rest, not merely hidden behind it.
        QVERIFY(!view.cards().size());
        Render::onBlack(view, "clipboard-switch-after");
    }

    // A new copy's row fades in while the rows below slide down; a removed row's picture fades
    // out while the rows below close the gap. Cards come and go the same way.
    void itemsComeAndGo()
    {
        Moving moving;
        Rig rig;
        rig.copyText("a");
        rig.copyText("b");
        rig.config.setClipCompact(true);
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        view.resize(int(rig.state.paneWidth()), 252);
        // Item pictures play inside the rows' common parent, not in the view, so that is where
        // they have to be counted.
        QWidget* column = view.lines().first()->parentWidget();
        rig.copyText("fresh");
        ClipLine* fresh = view.lines().first();
        // The real row stays hidden while its picture plays in its place; showing both would draw
        // it twice.
        QVERIFY(fresh->isHidden());
        QCOMPARE(playing(column), 1);
        moving.frames.advance(0.05);
        const int sliding = view.lines()[1]->y();
        // Rows lie 34 points apart. The former first row travels from 0 to 34, so in flight it is
        // strictly between the two.
        QVERIFY2(sliding > 0 && sliding < 34, qPrintable(QString::number(sliding)));
        moving.frames.advance(2);
        QVERIFY(!fresh->isHidden());
        QCOMPARE(playing(column), 0);
        QCOMPARE(view.lines()[1]->y(), 34);

        // A guarded pointer, which turns null when the row is deleted; that is how the end of its
        // life is seen below. The order is now "fresh", "b", "a", so this row is "b".
        QPointer<ClipLine> gone = view.lines()[1];
        rig.clipboard.remove(gone->item());
        // The row leaves lines() at once, though its picture is still fading.
        QCOMPARE(view.lines().size(), 2);
        QCOMPARE(playing(column), 1);
        moving.frames.advance(0.05);
        const int closing = view.lines()[1]->y();
        // Index 1 is now "a", closing the gap from 68 up to 34.
        QVERIFY2(closing > 34 && closing < 68, qPrintable(QString::number(closing)));
        moving.frames.advance(2);
        QCOMPARE(playing(column), 0);
        QVERIFY(!gone);

        rig.config.setClipCompact(false);
        view.resize(int(rig.state.paneWidth()), 118);
        moving.frames.advance(2);
        // Asked for only now because the view has no cards while it shows the list. The two
        // seconds before it let the switch finish.
        QWidget* row = view.cards().first()->parentWidget();
        rig.copyText("newest");
        QCOMPARE(playing(row), 1);
        moving.frames.advance(0.05);
        // Cards lie 178 points apart, so dividing by that gives the share of the way the former
        // first card has moved.
        QVERIFY(midway(view.cards()[1]->x() / 178.0));
        moving.frames.advance(2);
        QCOMPARE(playing(row), 0);
        QCOMPARE(view.cards()[1]->x(), 178);
    }

    // Only rows in sight come and go as pictures: the oldest of a long list, below the visible
    // part, goes at once (a picture of every row made a change against a full history cost
    // most of its 2 ms).
    void onlyRowsInSightPlay()
    {
        Moving moving;
        Rig rig;
        // Twelve rows at 34 points each make 408, more than the height of 252; the oldest starts
        // at 374 and so lies below the visible part.
        for (int i = 0; i < 12; ++i)
            rig.copyText(QString("item %1").arg(i));
        rig.config.setClipCompact(true);
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        view.resize(int(rig.state.paneWidth()), 252);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* column = view.lines().first()->parentWidget();
        QPointer<ClipLine> oldest = view.lines().last();
        rig.clipboard.remove(oldest->item());
        // playing() also delivers any pending deletion, so it has to come before the check that
        // `oldest` is gone.
        QCOMPARE(playing(column), 0);
        QVERIFY(!oldest);
        rig.clipboard.remove(view.lines().first()->item());
        // The first row is in sight, so its removal does play a picture, which shows that pictures
        // are not simply switched off in a long list.
        QCOMPARE(playing(column), 1);
        moving.frames.advance(2);
        QCOMPARE(playing(column), 0);
    }

    // The cards row fades out over the last 5 % of its width: a card cut by the right edge is
    // dimmer there than at its left side.
    void cardsFadeAtTheRightEdge()
    {
        Rig rig;
        for (int i = 0; i < 8; ++i)
            rig.copyText(QString("item %1").arg(i));
        ClipboardView view(rig.state, rig.clipboard, rig.config);
        view.resize(int(rig.state.paneWidth()), 118);
        const QImage image = Render::onBlack(view, "clipboard-cards-edge");
        // The cards scroll in what is left of the width after the button's 44 points and a gap of
        // 10.
        const int scrollWidth = int(rig.state.paneWidth()) - 44 - 10;
        // The fade covers 95 to 100 % of the width, so 99 % is four fifths of the way into it.
        const int edge = int(scrollWidth * 0.99);
        ClipCard* cut = nullptr;
        for (ClipCard* card : view.cards())
            if (card->x() < edge && card->x() + card->width() > edge)
                cut = card;
        QVERIFY(cut);
        // The bright sample, 20 points inside the card, has to lie before the start of the fade,
        // or both samples would be dimmed.
        QVERIFY(cut->x() + 20 < scrollWidth * 0.95);
        const int y = 7 + 100;
        // The rendered picture has two pixels to a point, hence the doubled coordinates here and
        // in `placed` below.
        auto grey = [&](int x) { return qGray(image.pixel(2 * x, 2 * y)); };
        const int inside = grey(cut->x() + 20);
        // Makes sure the sample hits the card's surface and not the black behind it; comparing
        // black with black would say nothing.
        QVERIFY2(inside > 20, qPrintable(QString::number(inside)));
        QVERIFY2(grey(edge) < inside / 2, qPrintable(QString("%1 against %2").arg(grey(edge)).arg(inside)));
        // Before the fade the first card draws as brightly as it does on its own.
        ClipCard* first = view.cards().front();
        const QImage alone = Render::onBlack(*first, "clipboard-card-alone");
        // The brightest pixel of an area stands for its strength: any dimming over the card would
        // lower it below that of the card drawn alone.
        auto brightest = [](const QImage& picture, const QRect& box) {
            int most = 0;
            for (int row = box.top(); row <= box.bottom(); ++row)
                for (int x = box.left(); x <= box.right(); ++x)
                    most = std::max(most, qGray(picture.pixel(x, row)));
            return most;
        };
        // Maps the card's corner into the view, which takes the containers between them into
        // account.
        const QRect placed(first->mapTo(&view, QPoint(0, 0)) * 2, first->size() * 2);
        QCOMPARE(brightest(image, placed), brightest(alone, alone.rect()));
    }

    // The strip rises 40 points into place while it fades in (0.24 s, easing out), and fades out
    // in place over 0.16 s before it is ordered out.
    void stripRisesAndFades()
    {
        Moving moving;
        Rig rig;
        ClipStrip strip(rig.clipboard, rig.config);
        strip.show();
        FloatPanel* panel = strip.panel();
        // Read right after show(), before any frame, so this is the start of the rise, 40 points
        // below the resting place. Since y grows downwards, the strip comes to rest at start - 40.
        const int start = panel->y();
        QCOMPARE(panel->windowOpacity(), 0.0);
        moving.frames.advance(ClipStrip::showSeconds / 2);
        QVERIFY(midway(panel->windowOpacity()));
        const int rising = panel->y();
        // The extra 0.02 s carries the motion safely past its end.
        moving.frames.advance(ClipStrip::showSeconds / 2 + 0.02);
        QCOMPARE(panel->windowOpacity(), 1.0);
        QCOMPARE(panel->y(), start - int(ClipStrip::rise));
        QVERIFY2(rising < start && rising > panel->y(), qPrintable(QString::number(rising)));
        // Easing out: more than half the way in the first half of the time.
        QVERIFY(start - rising > ClipStrip::rise / 2);

        strip.hide();
        moving.frames.advance(ClipStrip::hideSeconds / 2);
        QVERIFY(midway(panel->windowOpacity()));
        QCOMPARE(panel->y(), start - int(ClipStrip::rise));
        // The strip counts as visible until the fade is over, not from the moment hide() is
        // called.
        QVERIFY(strip.visible());
        moving.frames.advance(ClipStrip::hideSeconds / 2 + 0.02);
        // The fade runs on frames but the ordering out waits on virtual time, so both clocks have
        // to pass the same span.
        rig.time.advance(ClipStrip::hideSeconds);
        QCOMPARE(panel->windowOpacity(), 0.0);
        QVERIFY(!strip.visible());
    }

    // The strip leaves 60 points of the available width free and stays between 200 and 1180: 1240
    // - 60 is just 1180, 1000 - 60 gives 940, and 150 - 60 = 90 is raised to 200.
    void stripGeometry_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<double>("width");
        QTest::newRow("wide screen") << 1920 << 1180.0;
        QTest::newRow("1240 wide") << 1240 << 1180.0;
        QTest::newRow("1000 wide") << 1000 << 940.0;
        QTest::newRow("narrower than a card") << 150 << 200.0;
    }
    void stripGeometry()
    {
        QFETCH(int, available);
        QFETCH(double, width);
        QCOMPARE(ClipStrip::width(available), width);
        const QRect rest = ClipStrip::restFrame(QRect(100, 30, available, 800));
        QCOMPARE(rest.width(), int(width));
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the + 1. The strip's lower edge is 14 points above that of the available area: 30
        // + 800 - 14 = 816.
        QCOMPARE(rest.bottom() + 1, 30 + 800 - 14);
        QCOMPARE(rest.center().x(), QRect(100, 30, available, 800).center().x());
    }

    // A show during the fade-out keeps the strip; without it the fade ends hidden.
    void stripHideRace()
    {
        Rig rig;
        ClipStrip strip(rig.clipboard, rig.config);
        // Hiding a strip that was never shown does nothing; the panel is not made until the first
        // show().
        strip.hide();
        QVERIFY(!strip.panel());
        strip.show();
        QVERIFY(strip.visible());
        strip.hide();
        // Inside the 0.16 s of the fade. The show that follows must call off the pending hide;
        // otherwise the strip would vanish during the second that comes next.
        rig.time.advance(0.1);
        strip.show();
        rig.time.advance(1);
        QVERIFY(strip.visible());
        strip.toggle();
        // The two steps bracket the end of the fade: at 0.15 s the strip is still there, at 0.17 s
        // it is gone. The delay holds even with animations off.
        rig.time.advance(ClipStrip::hideSeconds - 0.01);
        QVERIFY(strip.visible());
        rig.time.advance(0.02);
        QVERIFY(!strip.visible());
    }

    void stripEscape()
    {
        Rig rig;
        ClipStrip strip(rig.clipboard, rig.config);
        strip.show();
        QLineEdit* field = strip.view()->searchField();
        // This filter is the latest one on the field and therefore the first of the field's
        // filters to run. A count of 0 means the press was taken earlier still, by a filter on the
        // application.
        EscapeCounter atField(field);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(field, &escape);
        QCOMPARE(atField.count, 0);
        rig.time.advance(1);
        QVERIFY(!strip.visible());
        // Hidden, Escape reaches whoever it was meant for.
        QLineEdit outside;
        // The same event is sent to a widget outside the strip: a hidden strip must not go on
        // taking Escape from others.
        EscapeCounter atOutside(&outside);
        QApplication::sendEvent(&outside, &escape);
        QCOMPARE(atOutside.count, 1);
    }

    void stripSearchAndCopy()
    {
        Rig rig;
        rig.fill();
        // With this setting off, a click copies and leaves the strip open; it is turned on further
        // down to check the other case.
        rig.config.setClipStripHides(false);
        ClipStrip strip(rig.clipboard, rig.config);
        strip.show();
        ClipStripView* view = strip.view();
        QCOMPARE(view->cards().size(), 5);
        view->searchField()->setText("   ");
        QCOMPARE(view->cards().size(), 5);
        view->searchField()->setText("GITHUB");
        QCOMPARE(view->cards().size(), 1);
        // The word occurs in the file's folder but not in its name, so the search does not look at
        // the path.
        view->searchField()->setText("Documents");
        QVERIFY(view->cards().isEmpty());
        // All five cards have to be back before the last one, the file, can be picked.
        view->searchField()->setText("");
        StripCard* last = view->cards().last();
        last->click();
        // The strip writes at once, with no advance of time, whereas a card in the section waits
        // for its confirmation.
        QCOMPARE(rig.board.writes, 1);
        QVERIFY(strip.visible());
        QCOMPARE(view->cards().first()->item().kind(), Clipboard::Kind::file);
        rig.config.setClipStripHides(true);
        view->cards()[2]->click();
        rig.time.advance(1);
        QVERIFY(!strip.visible());
        // Opening again starts with an empty search.
        view->searchField()->setText("x");
        strip.show();
        QVERIFY(strip.view()->searchField()->text().isEmpty());
    }

    // Qt Test looks for a data slot by the test's own name, so the shared rows are passed on
    // through this one.
    void stripPictures_data() { sectionPictures_data(); }
    void stripPictures()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        Rig rig;
        ClipStripView empty(1180, rig.clipboard, rig.config, [] {});
        Render::onBlack(empty, "clipboard-strip-empty-" + language);
        rig.fill();
        ClipStripView view(1180, rig.clipboard, rig.config, [] {});
        view.resize(1180, 214);
        hover(view.cards()[1]);
        QVERIFY(!Render::onBlack(view, "clipboard-strip-" + language).isNull());
    }

    // The lines are what a reader sees: line feeds are kept, a line of spaces becomes empty, and
    // text cut by the limit gets an ellipsis on its last line even if that line has room to spare.
    // Empty text still gives one empty line, not an empty list.
    void clipTextLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("line feeds kept") << "one\n\nthree" << 4 << QStringList{"one", "", "three"};
        QTest::newRow("blank line empty") << "   \nb" << 4 << QStringList{"", "b"};
        QTest::newRow("cut after the last") << "a\nb\nc\nd\ne" << 3 << QStringList{"a", "b", "c…"};
        QTest::newRow("exactly the lines") << "a\nb\nc" << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("nothing") << "" << 2 << QStringList{""};
    }

    void clipTextLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(QStringList, shown);
        // The width of 1000 is far more than these texts need, so line feeds and the limit alone
        // decide the result.
        QCOMPARE(ClipText::shown(text, Font::inter(12.5, QFont::Medium), 1000, lines, Qt::ElideRight), shown);
    }

    // A line too long wraps at a word, whole (the space it breaks at is not measured); a name
    // without spaces is cut in its middle when asked.
    void clipTextWrapsAndElides()
    {
        const QFont font = Font::inter(12.5, QFont::Medium);
        const QFontMetricsF metrics(font);
        // Room for the first two words with 2 points to spare, so "gamma" has to go to a second
        // line.
        const QStringList wrapped = ClipText::shown("alpha beta gamma", font, metrics.horizontalAdvance("alpha beta") + 2, 4, Qt::ElideRight);
        QCOMPARE(wrapped.size(), 2);
        QCOMPARE(wrapped[0], "alpha beta");
        QCOMPARE(wrapped[1], "gamma");
        const QString path = "/home/user/Documents/Quarterly-report-for-the-board-2026-final.pdf";
        const QStringList cut = ClipText::shown(path, font, 120, 1, Qt::ElideMiddle);
        QCOMPARE(cut.size(), 1);
        QVERIFY(cut[0].contains("…"));
        // What stands before the ellipsis must be the start of the path and what follows it the
        // end, so nothing is altered or reordered by the cut.
        QVERIFY(path.startsWith(cut[0].section("…", 0, 0)));
        QVERIFY(path.endsWith(cut[0].section("…", 1)));
        // The ellipsis counts towards the width as well.
        QVERIFY(metrics.horizontalAdvance(cut[0]) <= 120);
    }

    // The layout kept from one drawing is not reused for another text or width.
    void clipTextFollowsWhatItDraws()
    {
        const QFont font = Font::inter(12.5, QFont::Medium);
        // Draws on a new black image each time, so two results can be compared pixel by pixel and
        // nothing is left over from an earlier drawing.
        const auto drawn = [&](ClipText& text, const QString& words, double width) {
            QImage image(200, 80, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            text.draw(painter, QRectF(4, 4, width, 72), words, font, Qt::white, 3);
            return image;
        };
        ClipText kept;
        // Gives `kept` a layout to hold on to; without this first drawing there would be nothing
        // stale to reuse.
        drawn(kept, "first words that are copied", 180);
        // First the words change at the same width, then the width changes with the same words, so
        // each of the two is tested by itself against an object that has drawn nothing before.
        for (const auto& [words, width] : {std::pair{QString("second, other words"), 180.0}, {QString("second, other words"), 60.0}}) {
            ClipText fresh;
            QCOMPARE(drawn(kept, words, width), drawn(fresh, words, width));
        }
    }

    // A card's text area holds about three and a third lines: the fourth, cut in half, is left
    // out rather than drawn over the footer; a box that holds four whole lines shows them.
    void clipTextFitsItsBox_data()
    {
        QTest::addColumn<double>("linesHeld");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<bool>("fills");
        QTest::newRow("three and a third") << 3.35 << 3 << true;
        QTest::newRow("four whole") << 4.0 << 4 << true;
        // One line is drawn even when the box holds only half of it. It then reaches below the box
        // by design, so this row leaves out the check for a black area underneath.
        QTest::newRow("less than one") << 0.5 << 1 << false;
    }

    void clipTextFitsItsBox()
    {
        QFETCH(double, linesHeld);
        QFETCH(int, drawn);
        QFETCH(bool, fills);
        const QFont font = Font::inter(12.5, QFont::Medium);
        const double spacing = 3;
        const double step = QFontMetricsF(font).height() + spacing;
        // No spacing follows the last line, so n lines take n * step - spacing. A box for 3.35
        // lines holds three whole ones, and draw() must return 3 * step - spacing.
        const QRectF box(4, 4, 150, linesHeld * step - spacing);
        QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        const QString words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                              "fifteen sixteen seventeen eighteen nineteen twenty";
        const double used = ClipText().draw(painter, box, words, font, Qt::white, 4, Qt::ElideRight, spacing);
        painter.end();
        QCOMPARE(used, drawn * step - spacing);
        if (!fills)
            return;
        // Starts a full pixel row past the box's lower edge, because that edge can fall inside a
        // pixel and be partly covered.
        for (int y = int(std::ceil(box.bottom())) + 1; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::black));
    }

    // A row shows a link or a file by its text or name, but an image by a word, as it has no text.
    // The second argument of symbol() says whether the item was just copied; the check mark then
    // replaces the symbol of the kind.
    void clipRowWords()
    {
        Rig rig;
        rig.fill();
        const QList<Clipboard::Item>& items = rig.clipboard.items();
        QCOMPARE(ClipRow::words(items[1]), "https://github.com/quillmere/quillmere/pull/26");
        QCOMPARE(ClipRow::words(items[3]), "Image");
        QCOMPARE(ClipRow::symbol(items[3], false), "photo.fill");
        QCOMPARE(ClipRow::words(items[4]), "Quarterly report 2026.pdf");
        QCOMPARE(ClipRow::symbol(items[4], false), "doc.fill");
        QCOMPARE(ClipRow::symbol(items[0], false), "text.alignleft");
        QCOMPARE(ClipRow::symbol(items[0], true), "checkmark.circle.fill");
    }

    // Clicking the third row copies it at once; its confirmation lasts 1.1 s from its own click,
    // and a click on another row is not cut short by an earlier click's end.
    void clipsWidgetConfirmation()
    {
        Rig rig;
        rig.fill();
        ClipsWidget widget(rig.clipboard);
        widget.resize(widget.sizeHint());
        // The widget shows the three newest of the five items.
        QCOMPARE(widget.rows().size(), 3);
        const QUuid third = widget.rows()[2]->item().id;
        // The copy is made at once and moves the item to the front. The confirmation belongs to
        // the item's id and not to its place, so it is now found on the first row.
        widget.rows()[2]->click();
        QCOMPARE(rig.board.writes, 1);
        QCOMPARE(rig.clipboard.items().first().id, third);
        QVERIFY(widget.rows()[0]->copied());
        rig.time.advance(0.5);
        const QUuid other = widget.rows()[1]->item().id;
        widget.rows()[1]->click();
        QCOMPARE(widget.copied(), other);
        // The clicks come at 0 and 0.5 s, so their confirmations end at 1.1 and 1.6 s. This step
        // reaches 1.2, past the first end, which must not clear the second click's mark; the next
        // stops at 1.59 and the last at 1.61, where the mark is gone.
        rig.time.advance(0.7);
        QCOMPARE(widget.copied(), other);
        rig.time.advance(0.39);
        QCOMPARE(widget.copied(), other);
        rig.time.advance(0.02);
        QCOMPARE(widget.copied(), std::nullopt);
    }

    void clipsWidgetPictures_data() { sectionPictures_data(); }
    void clipsWidgetPictures()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        Rig rig;
        ClipsWidget empty(rig.clipboard);
        empty.resize(empty.sizeHint());
        Render::onBlack(empty, "clips-widget-empty-" + language);
        rig.fill();
        ClipsWidget widget(rig.clipboard);
        widget.resize(widget.sizeHint());
        // Clicked before rendering, so the picture includes a row that is confirming its copy.
        widget.rows()[1]->click();
        QVERIFY(!Render::onBlack(widget, "clips-widget-" + language).isNull());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included here,
// after the class.
QTEST_MAIN(TestClipboardSection)
#include "tst_clipboardSection.moc"
