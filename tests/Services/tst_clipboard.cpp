/*
 * Exercises the clipboard history service against a fake pasteboard and virtual time, so that
 * polling, delayed writes and dates can be checked to the millisecond. Some tests build items by
 * hand and call the rules on them directly: kind, detail, preview, search and merging. Others go
 * through Rig, which puts content on the fake board, moves the clock one poll ahead and waits for
 * the reading to end before the test looks at the history. Reading runs on a worker in real time,
 * so a test that skips this wait has to watch reading() itself. The app language is shared by the
 * process and is set back to English after each test.
 */
#include "Model/AppLanguage.h"
#include "Services/Clipboard.h"
#include "fakes/FakeFrontApp.h"
#include "fakes/FakePasteboard.h"
#include "fakes/Png.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// The text goes in untrimmed, so blanks and line breaks in it count for the rules under test.
Clipboard::Item textItem(const QString& text)
{
    Clipboard::Item item(text);
    item.date = Clock::now();
    return item;
}

// The paths become local-file URLs in the order given. That order is part of what merged()
// compares: /a, /b and /b, /a are two different copies.
Clipboard::Item fileItem(const QStringList& paths)
{
    QList<QUrl> files;
    for (const QString& path : paths)
        files.append(QUrl::fromLocalFile(path));
    Clipboard::Item item(files);
    item.date = Clock::now();
    return item;
}

// Encodes a 4 × 3 PNG and passes the bytes through Clipboard::picture(). Two such items show the
// same picture yet both stay in a merged list, which mergedCaps relies on to fill the image cap.
Clipboard::Item imageItem()
{
    Clipboard::Item item(Clipboard::picture(png(4, 3)));
    item.date = Clock::now();
    return item;
}

// A started service on a fake clipboard and virtual time.
struct Rig {
    // Members are built top down and destroyed bottom up. The service takes settings.config when
    // it is built, so settings has to stand above it, and clipboard goes first at the end, while
    // the clock and the board still exist.
    VirtualTime time;
    FakePasteboard board;
    TempConfig settings;
    Clipboard clipboard{settings.config};

    // The service starts on a board nobody has written to yet, so whatever a test puts there
    // afterwards counts as a new copy.
    Rig() { clipboard.start(); }
    void copy(const QString& text, const QString& app = {})
    {
        board.putText(text, app);
        beat();
    }
    // Content is filled by position in the tests: offered types, files, text, image bytes, image
    // type.
    void put(const FakePasteboard::Content& content, const QString& app = {})
    {
        board.put(content, app);
        beat();
    }
    // The poll's next beat, and the reading it starts.
    void beat()
    {
        // Advancing the virtual clock fires the poll but does not finish the reading, which
        // happens on a worker in real time. QTRY_VERIFY runs the event loop until reading() turns
        // false; without it the history would be checked too early.
        time.advance(Clipboard::pollSeconds);
        QTRY_VERIFY(!clipboard.reading());
    }
    // Keeps the history's order, newest first. An item without text shows as its kind's id in
    // angle brackets, so a mixed history still compares as a list of strings.
    QStringList texts() const
    {
        QStringList list;
        for (const Clipboard::Item& item : clipboard.items())
            list.append(item.text.value_or(QStringLiteral("<%1>").arg(Clipboard::id(item.kind()))));
        return list;
    }
};

} // namespace

// Lets QTest store the enum in a data column and fetch it back by type.
Q_DECLARE_METATYPE(Clipboard::Kind)

// The history's rules: what a copy becomes, what is left out, the caps, copying back.
class TestClipboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this after each data row too, so a row that switched to Russian does not leak
    // into the next one.
    void cleanup() { setAppLanguage("en"); }

    void kind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Clipboard::Kind>("kind");
        QTest::newRow("https with a host") << "https://example.com/a?b=1" << Clipboard::Kind::link;
        QTest::newRow("http with a host") << "http://example.com" << Clipboard::Kind::link;
        // A link may have a line break after it but no space before it, while a colour may have
        // blanks on both sides, as the row with #fF8800 shows.
        QTest::newRow("leading space") << " https://example.com" << Clipboard::Kind::text;
        QTest::newRow("trailing line break") << "https://example.com\n" << Clipboard::Kind::link;
        QTest::newRow("no host") << "http:///path" << Clipboard::Kind::text;
        QTest::newRow("other scheme") << "ftp://example.com" << Clipboard::Kind::text;
        QTest::newRow("scheme in capitals") << "HTTPS://example.com" << Clipboard::Kind::text;
        QTest::newRow("plain word") << "example.com" << Clipboard::Kind::text;
        QTest::newRow("colour mixed case, spaced") << "  #fF8800 \n" << Clipboard::Kind::color;
        QTest::newRow("five digits") << "#ff880" << Clipboard::Kind::text;
        QTest::newRow("seven digits") << "#ff88001" << Clipboard::Kind::text;
        QTest::newRow("not hexadecimal") << "#ff88zz" << Clipboard::Kind::text;
        // Six characters that a lenient check could take for a colour: number parsers often accept
        // a leading sign, and a test for Unicode digits passes the full-width ones in the next
        // row.
        QTest::newRow("sign in place of a digit") << "#+f8800" << Clipboard::Kind::text;
        QTest::newRow("full-width digits") << "#１２３４５６" << Clipboard::Kind::text;
    }
    void kind()
    {
        QFETCH(QString, text);
        QFETCH(Clipboard::Kind, kind);
        QCOMPARE(textItem(text).kind(), kind);
    }

    // Painting asks for the kind all the time; it is decided when the item is made and not
    // worked out again from the text (all of it, for a link).
    void kindDecidedOnce()
    {
        // The text is swapped for one that is no link after the item has been made. If kind()
        // looked at the text again it would answer text; the answer link shows that it was stored
        // at construction.
        Clipboard::Item link = textItem("https://example.com/x");
        link.text = QString(Clipboard::longText * 4, u'A');
        QCOMPARE(link.kind(), Clipboard::Kind::link);
    }

    void payloadKinds()
    {
        QCOMPARE(fileItem({"/tmp/a.txt"}).kind(), Clipboard::Kind::file);
        QCOMPARE(imageItem().kind(), Clipboard::Kind::image);
        // In hexadecimal, ff, 88 and 00 are 255, 136 and 0.
        QCOMPARE(textItem("#ff8800").color(), QColor(255, 136, 0));
        QCOMPARE(textItem("https://example.com/x").host(), "example.com");
        // Each kind must survive the way to its id and back, so two kinds sharing an id, or one
        // that kindFrom() does not know, fail here. Ids are case-sensitive: Text with a capital is
        // no kind.
        for (Clipboard::Kind kind : Clipboard::kinds())
            QCOMPARE(Clipboard::kindFrom(Clipboard::id(kind)), kind);
        QCOMPARE(Clipboard::kindFrom("Text"), std::nullopt);
    }

    void detail_data()
    {
        QTest::addColumn<QString>("language");
        // An index into the list built in detail(): 0 is the text, 1 the file, 2 the picture.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("detail");
        // The text in detail() is six UTF-16 units: c, a, f, e, U+0301 and a space. The accent
        // joins its e and the closing space counts, which makes five.
        QTest::newRow("text") << "en" << 0 << "5 characters";
        QTest::newRow("text ru") << "ru" << 0 << "Символов: 5";
        QTest::newRow("one file") << "en" << 1 << "1 files";
        QTest::newRow("one file ru") << "ru" << 1 << "Файлов: 1";
        QTest::newRow("image") << "en" << 2 << "4 × 3";
    }
    void detail()
    {
        QFETCH(QString, language);
        QFETCH(int, which);
        QFETCH(QString, detail);
        // Has to come before detail() is called, since the wording follows the language set at
        // that moment.
        setAppLanguage(language);
        // Five user-perceived characters: "e" with a combining accent counts once.
        const QList<Clipboard::Item> items{textItem(QStringLiteral("cafe\u0301 ")), fileItem({"/tmp/a"}), imageItem()};
        QCOMPARE(items[which].detail(), detail);
    }

    void preview()
    {
        // Blanks at both ends are left out of a preview, files show their names without folders,
        // one per line, and a picture has no text to show.
        QCOMPARE(textItem("  hello \n").preview(), "hello");
        QCOMPARE(fileItem({"/home/u/Docs/a.pdf", "/home/u/b.png"}).preview(), "a.pdf\nb.png");
        QCOMPARE(imageItem().preview(), "");
        // A very long text is kept whole; only its start is previewed.
        const QString huge = QString(2 * 1024 * 1024, QLatin1Char('x'));
        const Clipboard::Item big = textItem(huge);
        QCOMPARE(big.text->size(), huge.size());
        QCOMPARE(big.preview().size(), Clipboard::previewChars);
        // Two limits work together: a text of exactly longText characters is previewed whole,
        // while the one of 2 × 1024 × 1024 = 2,097,152 characters is cut to previewChars.
        const QString underCap = QString(Clipboard::longText, QLatin1Char('y'));
        QCOMPARE(textItem(underCap).preview().size(), Clipboard::longText);
        // One line of it is as much as a line can show.
        QCOMPARE(textItem(" two\nlines ").line(), "two lines");
        QCOMPARE(big.line().size(), Clipboard::lineChars);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // A query of blanks counts as no query and finds everything, the picture included.
        QTest::newRow("only spaces") << " \t " << QStringList{"Hello world", "a.pdf", "<image>"};
        QTest::newRow("capitals find small letters") << "WORLD" << QStringList{"Hello world"};
        QTest::newRow("file by name") << "a.pd" << QStringList{"a.pdf"};
        QTest::newRow("not by folder") << "Docs" << QStringList{};
        QTest::newRow("accents must match") << "wörld" << QStringList{};
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        const QList<Clipboard::Item> items{textItem("Hello world"), fileItem({"/home/Docs/a.pdf"}), imageItem()};
        QStringList got;
        for (const Clipboard::Item& item : items)
            if (Clipboard::matches(item, query))
                got.append(item.image ? "<image>" : item.text ? *item.text : item.preview());
        QCOMPARE(got, found);
    }

    // merged() returns a new list and leaves its argument alone, so the checks on `items` start
    // from the same three. A size of 3 means that the copy took the place of an equal item, 4 that
    // it was added.
    void mergedDedupesTextsAndFiles()
    {
        const Clipboard::Item a = textItem("same");
        const Clipboard::Item files = fileItem({"/a", "/b"});
        QList<Clipboard::Item> items{a, files, textItem("same\n")};
        // Canonically equal texts are one; a trailing line break makes another text.
        const QList<Clipboard::Item> after = Clipboard::merged(items, textItem(QStringLiteral("sa\u006De")));
        QCOMPARE(after.size(), 3);
        QCOMPARE(*after[2].text, "same\n");
        QCOMPARE(Clipboard::merged(items, fileItem({"/a", "/b"})).size(), 3);
        QCOMPARE(Clipboard::merged(items, fileItem({"/b", "/a"})).size(), 4);
        QCOMPARE(Clipboard::merged(items, textItem(QStringLiteral("caf\u00e9"))).size(), 4);
        // U+00E9 and e followed by U+0301 are canonically equal, so the two spellings become one
        // item although their code units differ.
        const QList<Clipboard::Item> accents{textItem(QStringLiteral("cafe\u0301"))};
        QCOMPARE(Clipboard::merged(accents, textItem(QStringLiteral("caf\u00e9"))).size(), 1);
    }

    void mergedCaps()
    {
        QList<Clipboard::Item> items;
        for (int i = 0; i < 10; ++i)
            items = Clipboard::merged(items, imageItem());
        items = Clipboard::merged(items, textItem("text"));
        items = Clipboard::merged(items, fileItem({"/f"}));
        // New items go in front, so the last one is the oldest picture. The next picture makes 13
        // items with 11 pictures; the cap of 10 drops that oldest one, which leaves 12 with the
        // text and the file still there.
        const QUuid oldestImage = items.last().id;
        items = Clipboard::merged(items, imageItem());
        QCOMPARE(items.size(), 12);
        QCOMPARE(std::count_if(items.cbegin(), items.cend(), [](const auto& item) { return bool(item.image); }), 10);
        QVERIFY(std::none_of(items.cbegin(), items.cend(), [&](const auto& item) { return item.id == oldestImage; }));
        QCOMPARE(items[0].kind(), Clipboard::Kind::image);
        // Forty texts reach the overall cap. The first is 39 and the last is 0, so the list holds
        // just these forty, and the pictures, the file and the older text have been pushed out.
        for (int i = 0; i < 40; ++i)
            items = Clipboard::merged(items, textItem(QString::number(i)));
        QCOMPARE(items.size(), Clipboard::maxItems);
        QCOMPARE(*items.first().text, "39");
        QCOMPARE(*items.last().text, "0");
    }

    // Within the budget the newest items stay; one that no longer fits makes way while smaller,
    // older ones stay, and a copy larger than the whole budget changes nothing.
    void mergedKeepsToTheBudget()
    {
        // The budget counts bytes and a QChar takes two. With a budget of 600 bytes, third would
        // be 100 characters: three texts of 101 take 606 bytes and do not fit together, while two
        // take 404 and leave room for the short ones.
        const qsizetype third = Clipboard::byteBudget / 3 / qsizetype(sizeof(QChar));
        QList<Clipboard::Item> items{textItem("small")};
        for (QChar fill : {u'a', u'b', u'c'})
            items = Clipboard::merged(items, textItem(QString(third + 1, fill)));
        items = Clipboard::merged(items, textItem("newest"));
        // The text of a's went when c came in. The still older "small" stayed because it fits, so
        // room is judged item by item from the newest down, not cut off at the first item that is
        // too large.
        QCOMPARE(items.size(), 4);
        QCOMPARE(*items[0].text, "newest");
        QCOMPARE(items[1].text->front(), u'c');
        QCOMPARE(items[2].text->front(), u'b');
        QCOMPARE(*items[3].text, "small");
        // One character more than the whole budget holds. The copy is refused and the list comes
        // back as it was, instead of the history being emptied to make room.
        const QList<Clipboard::Item> after = Clipboard::merged(items, textItem(QString(Clipboard::byteBudget / qsizetype(sizeof(QChar)) + 1, u'd')));
        QCOMPARE(after, items);
    }

    // A picture is decoded only within the pixel limit, told from its header.
    void picturesWithinThePixelLimit_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("kept");
        // 8192 × 8192 is 67,108,864 pixels and is let through; 8193 × 8193 has 16,385 more and is
        // refused.
        QTest::newRow("at the limit") << 8192 << true;
        QTest::newRow("over it") << 8193 << false;
    }
    void picturesWithinThePixelLimit()
    {
        QFETCH(int, side);
        QFETCH(bool, kept);
        const auto picture = Clipboard::picture(blackPng(side));
        QCOMPARE(bool(picture), kept);
        if (picture)
            QCOMPARE(picture->size, QSize(side, side));
    }

    // A change is read on a worker; one the clipboard has moved past meanwhile is let go, as
    // its reading may have found the next copy (pictures are never merged: it would be twice).
    void aChangeOvertakenWhileReadIsLetGo()
    {
        Rig rig;
        // Put straight on the board, because rig.put() would wait for the reading to end. The test
        // needs the first reading still open when the second copy arrives.
        rig.board.put({{"image/png"}, {}, {}, png(4, 3), "image/png"});
        rig.time.advance(Clipboard::pollSeconds);
        QVERIFY(rig.clipboard.reading());
        rig.put({{"image/png"}, {}, {}, png(5, 5), "image/png"});
        QCOMPARE(rig.clipboard.items().size(), 1);
        QCOMPARE(rig.clipboard.items().first().image->size, QSize(5, 5));
        // Both changes were read, but the result of the first was dropped, which leaves the 5 × 5
        // picture alone in the history.
        QCOMPARE(rig.board.readings, 2);
    }

    // Nothing is scheduled at rest; a change the clipboard tells of is taken on the next beat
    // of the half-second grid that began with `start`, never at once, and then the poll rests.
    void changeTakenOnTheNextBeat_data()
    {
        QTest::addColumn<int>("copyMs");
        QTest::addColumn<int>("takenMs");
        // Both columns count from start(), with beats at 500, 1000, 1500 and so on. A copy at 1700
        // is taken at 2000, and so is one at exactly 1500, since a change is not taken in the
        // moment it is made.
        QTest::newRow("as it starts") << 0 << 500;
        QTest::newRow("between beats") << 1700 << 2000;
        QTest::newRow("on a beat") << 1500 << 2000;
    }
    void changeTakenOnTheNextBeat()
    {
        QFETCH(int, copyMs);
        QFETCH(int, takenMs);
        Rig rig;
        rig.time.advance(copyMs / 1000.0);
        QCOMPARE(rig.time.pendingCount(), 0);
        rig.board.putText("a");
        rig.board.putText("b");
        // Two changes before the same beat share one scheduled poll. The board then holds the
        // later one, so "a" does not reach the history.
        QCOMPARE(rig.time.pendingCount(), 1);
        // Stops one millisecond short of the beat: for a copy at 1700 that is 299 ms on, with no
        // reading yet. The last millisecond then starts it.
        rig.time.advance((takenMs - copyMs - 1) / 1000.0);
        QVERIFY(!rig.clipboard.reading());
        rig.time.advance(0.001);
        QVERIFY(rig.clipboard.reading());
        QTRY_COMPARE(rig.texts(), QStringList{"b"});
        QCOMPARE(rig.time.pendingCount(), 0);
    }

    void recordsNewCopiesNewestFirst()
    {
        Rig rig;
        rig.copy("one");
        rig.copy("two");
        // A repeated text moves to the front instead of being listed twice.
        rig.copy("one");
        QCOMPARE(rig.texts(), (QStringList{"one", "two"}));
        // Exact equality works because virtual time stands still between the beat and this check.
        QCOMPARE(rig.clipboard.items().first().date, Clock::now());
        // Blank text and nothing readable are not recorded.
        rig.copy(" \n\t");
        rig.put({{"application/x-unknown"}, {}, {}, {}, {}});
        QCOMPARE(rig.clipboard.items().size(), 2);
    }

    void filesWinOverText()
    {
        Rig rig;
        // The board offers one file both as a URL and as plain text. A single item of kind file
        // has to come out, not two items and not the path as text.
        rig.put({{"text/uri-list", "text/plain"}, {QUrl::fromLocalFile("/tmp/a.txt")}, "/tmp/a.txt", {}, {}});
        QCOMPARE(rig.clipboard.items().size(), 1);
        QCOMPARE(rig.clipboard.items().first().kind(), Clipboard::Kind::file);
    }

    void imagesAreKeptEncodedWithAPreview()
    {
        Rig rig;
        const QByteArray big = png(2000, 1000);
        rig.put({{"image/png"}, {}, {}, big, "image/png"});
        // Bytes that claim to be a PNG but do not decode are dropped, so the list still holds one
        // picture.
        rig.put({{"image/png"}, {}, {}, "not a picture", "image/png"});
        QCOMPARE(rig.clipboard.items().size(), 1);
        const auto& image = rig.clipboard.items().first().image;
        QVERIFY(image);
        // The copied bytes are kept as they came, not encoded again; just the preview is scaled.
        // 2000 × 1000 becomes previewSide by half of it, which keeps the proportions.
        QCOMPARE(image->encoded, big);
        QCOMPARE(image->size, QSize(2000, 1000));
        QCOMPARE(image->preview.size(), QSize(Clipboard::previewSide, Clipboard::previewSide / 2));
    }

    void leavesOutWhatMustNotBeKept_data()
    {
        // A copy is left out either for a marker among its types, wherever that stands in the
        // list, or for the app that made it. Each row uses one of the two, so a failure tells
        // which rule broke.
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("app");
        QTest::newRow("password-manager hint") << QStringList{"text/plain", "x-kde-passwordManagerHint"} << "";
        QTest::newRow("concealed") << QStringList{"text/plain", "org.nspasteboard.ConcealedType"} << "";
        QTest::newRow("transient") << QStringList{"org.nspasteboard.TransientType", "text/plain"} << "";
        QTest::newRow("1Password") << QStringList{"com.agilebits.onepassword"} << "";
        QTest::newRow("KeePassXC") << QStringList{"text/plain"} << "org.keepassxc.KeePassXC";
        QTest::newRow("Seahorse") << QStringList{"text/plain"} << "org.gnome.seahorse.Application";
        QTest::newRow("Passwords") << QStringList{"text/plain"} << "com.apple.Passwords";
    }
    void leavesOutWhatMustNotBeKept()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, app);
        Rig rig;
        rig.put({types, {}, "hunter2", {}, {}}, app);
        QVERIFY(rig.clipboard.items().isEmpty());
        // A password manager's copy is not even read.
        QCOMPARE(rig.board.readings, app.isEmpty() ? 1 : 0);
        // The change is not looked at again.
        rig.time.advance(Clipboard::pollSeconds * 4);
        QVERIFY(rig.clipboard.items().isEmpty());
    }

    // The program that made the change counts, not whichever is in front when the poll runs.
    void ownerIsTheOneAtChangeTime()
    {
        Rig rig;
        FakeFrontApp front;
        FrontApp::install(&front);
        // The program in front and the one that made the copy are set against each other: first an
        // editor in front of a password manager's copy, which is left out, then the reverse, which
        // is recorded.
        front.id = "org.gnome.TextEditor";
        rig.copy("secret", "org.keepassxc.KeePassXC");
        QVERIFY(rig.clipboard.items().isEmpty());
        front.id = "org.keepassxc.KeePassXC";
        rig.copy("plain", "org.gnome.TextEditor");
        QCOMPARE(rig.texts(), QStringList{"plain"});
        QCOMPARE(rig.clipboard.items().first().app, "org.gnome.TextEditor");
        FrontApp::install(nullptr);
    }

    void launchContentAndSwitchedOffCopiesAreNeverRecorded()
    {
        // Built by hand instead of through Rig, which starts the service at once: here the board
        // must hold content before the service exists.
        VirtualTime time;
        FakePasteboard board;
        TempConfig settings;
        board.putText("before launch");
        Clipboard clipboard(settings.config);
        time.advance(5);
        QVERIFY(clipboard.items().isEmpty());
        clipboard.start();
        // A second start must change nothing, and above all leave no poll scheduled.
        clipboard.start();
        QVERIFY(clipboard.started());
        QCOMPARE(time.pendingCount(), 0);
        time.advance(5);
        QVERIFY(clipboard.items().isEmpty());
        settings.config.setShowClipboard(false);
        board.putText("while off");
        time.advance(Clipboard::pollSeconds);
        settings.config.setShowClipboard(true);
        time.advance(Clipboard::pollSeconds);
        // Zero readings show that the launch content and the copy made while switched off were not
        // read at all, rather than read and dropped. Switching on again does not bring them back.
        QCOMPARE(board.readings, 0);
        board.putText("after");
        time.advance(Clipboard::pollSeconds);
        QTRY_COMPARE(clipboard.items().size(), 1);
    }

    void copyBack()
    {
        Rig rig;
        rig.copy("old");
        rig.time.advance(10);
        rig.copy("new");
        const QDateTime firstDate = rig.clipboard.items().first().date;
        rig.time.advance(10);
        // The first item is written but keeps its place and date.
        rig.clipboard.copy(rig.clipboard.items().first());
        QCOMPARE(rig.board.current.text, "new");
        QCOMPARE(rig.clipboard.items().first().date, firstDate);
        // Another moves to the front with a new date, and the poll does not record it again.
        rig.clipboard.copy(rig.clipboard.items()[1]);
        // Three beats give the poll the chance to take the service's own write for a new copy.
        // They last 1.5 s, and the item was dated when it was copied back, so its date is now
        // minus 1500 ms.
        rig.time.advance(Clipboard::pollSeconds * 3);
        QCOMPARE(rig.texts(), (QStringList{"old", "new"}));
        QCOMPARE(rig.clipboard.items().first().date, Clock::now().addMSecs(-1500));
        QCOMPARE(rig.board.current.text, "old");
        // An item no longer held is still written.
        const Clipboard::Item gone = textItem("gone");
        rig.clipboard.copy(gone);
        QCOMPARE(rig.board.current.text, "gone");
        // Writing an item the history does not hold puts it on the board without adding it to the
        // history.
        QCOMPARE(rig.clipboard.items().size(), 2);
        // Files and pictures go back as what they are.
        rig.clipboard.copy(fileItem({"/tmp/x"}));
        QCOMPARE(rig.board.current.files, QList<QUrl>{QUrl::fromLocalFile("/tmp/x")});
        const Clipboard::Item picture = imageItem();
        rig.clipboard.copy(picture);
        QCOMPARE(rig.board.current.image, picture.image->encoded);
    }

    // The views' delayed copy is the service's: it writes 0.7 s after each request, whatever
    // became of the view.
    void copyLaterWritesOncePerRequest()
    {
        Rig rig;
        rig.copy("a");
        rig.copy("b");
        // Held by value, because the first write moves this item to the front and index 1 then
        // names another.
        const Clipboard::Item a = rig.clipboard.items()[1];
        // Counted from this request, the second comes at 0.3 s. Nothing is written at 0.69, the
        // first write has happened by 0.71, and the second, due at 1.0, by 1.01. A later request
        // neither cancels nor delays an earlier one.
        rig.clipboard.copyLater(a);
        rig.time.advance(0.3);
        rig.clipboard.copyLater(a);
        rig.time.advance(0.39);
        QCOMPARE(rig.board.writes, 0);
        rig.time.advance(0.02);
        QCOMPARE(rig.board.writes, 1);
        QCOMPARE(rig.texts(), (QStringList{"a", "b"}));
        rig.time.advance(0.3);
        QCOMPARE(rig.board.writes, 2);
    }

    void removeAndClear()
    {
        Rig rig;
        rig.copy("a");
        rig.copy("b");
        // The spy is set up after the two copies, so it counts the removal alone. Removing an item
        // that is not held leaves the count at 1: no signal without a change.
        QSignalSpy changes(&rig.clipboard, &Clipboard::changed);
        rig.clipboard.remove(rig.clipboard.items().first());
        QCOMPARE(rig.texts(), QStringList{"a"});
        rig.clipboard.remove(textItem("not held"));
        QCOMPARE(changes.size(), 1);
        rig.clipboard.clear();
        QVERIFY(rig.clipboard.items().isEmpty());
    }

    void showcaseSamples()
    {
        Rig rig;
        rig.clipboard.showcase();
        const QList<Clipboard::Item>& items = rig.clipboard.items();
        QCOMPARE(items.size(), 10);
        QCOMPARE(items[1].kind(), Clipboard::Kind::link);
        QCOMPARE(items[2].kind(), Clipboard::Kind::image);
        QCOMPARE(items[2].image->size, QSize(400, 400));
        QCOMPARE(*items[5].text, "git push origin main");
        // Sample dates are relative to the current time; the last lies 10,200 s back, which is 2 h
        // 50 min.
        QCOMPARE(items[9].date, Clock::now().addSecs(-10200));
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
