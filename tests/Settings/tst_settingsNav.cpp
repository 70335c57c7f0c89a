/*
 * Checks the page navigation of the settings and the search in their sidebar, without building the
 * pages themselves. A navigation row holds a small script that run() plays against a SettingsNav
 * on virtual time; the marked page, the page shown, the history, the cursor and both arrows are
 * then compared with the row. A search row sets the language and compares the sidebar, flattened
 * to one string, with the expected one. Pages go in and out as text ids, which keeps the tables
 * readable. The other tests look at the page list itself and at how often pageChanged is sent.
 */
#include "Model/AppLanguage.h"
#include "Settings/Window/SettingsNav.h"
#include "fakes/VirtualTime.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Ids in the order of SettingsPages::all(). The list is filled before main() runs, so before a
// test has set the language.
const QStringList pageIds = [] {
    QStringList ids;
    for (SettingsPage page : SettingsPages::all())
        ids.append(SettingsPages::id(page));
    return ids;
}();

// The position in the list is taken as the enum value, which holds while all() lists the pages in
// enum order from 0. The id must be a known one: indexOf gives -1 for others.
SettingsPage pageOf(const QString& id) { return SettingsPage(pageIds.indexOf(id)); }

QString ids(const QList<SettingsPage>& pages)
{
    QStringList list;
    for (SettingsPage page : pages)
        list.append(SettingsPages::id(page));
    return list.join(QLatin1Char(','));
}

// Runs steps such as "open:home", "back", "forward", "wait:0.2" on virtual time.
void run(SettingsNav& nav, VirtualTime& time, const QString& script)
{
    // QFAIL below leaves this function but not the test that called it: the rest of the script is
    // dropped, the test is marked as failed and its comparisons still follow.
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        // All that follows the first colon; empty for "back" and "forward", which have none.
        const QString argument = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("open"))
            nav.open(pageOf(argument));
        else if (verb == QLatin1String("back"))
            nav.step(-1);
        else if (verb == QLatin1String("forward"))
            nav.step(1);
        else if (verb == QLatin1String("wait"))
            time.advance(argument.toDouble());
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// The sidebar for a query, as "Heading: page page | ...", an untitled group without a heading.
QString sidebar(const QString& query)
{
    QStringList groups;
    for (const SettingsPages::Group& group : SettingsNav::visibleGroups(query)) {
        QStringList pages;
        for (SettingsPage page : group.pages)
            pages.append(SettingsPages::id(page));
        groups.append((group.title.isEmpty() ? QString() : group.title + QStringLiteral(": ")) + pages.join(' '));
    }
    // No groups at all give an empty string, which is what the rows without a match expect.
    return groups.join(QStringLiteral(" | "));
}

} // namespace

class TestSettingsNav : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each data row as well, so a row that ended in Russian does not carry over into
    // the next.
    void init() { setAppLanguage(QStringLiteral("en")); }

    void navigation_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("forward");

        QTest::newRow("at the start") << "" << "general" << "general" << "general" << 0 << false << false;
        QTest::newRow("the selected page again changes nothing")
            << "open:general wait:1" << "general" << "general" << "general" << 0 << false << false;
        QTest::newRow("marked at once, shown not before 0.2 s")
            << "open:home wait:0.19" << "home" << "general" << "general,home" << 1 << true << false;
        QTest::newRow("shown at 0.2 s") << "open:home wait:0.2" << "home" << "home" << "general,home" << 1 << true << false;
        // This ends 0.29 s after the first choice but 0.19 s after the second. The page is still
        // general, so the second choice starts the wait anew and home is dropped.
        QTest::newRow("a quick second choice wins")
            << "open:home wait:0.1 open:music wait:0.19" << "music" << "general" << "general,home,music" << 2 << true
            << false;
        QTest::newRow("the second choice shows 0.2 s after it")
            << "open:home wait:0.1 open:music wait:0.2" << "music" << "music" << "general,home,music" << 2 << true
            << false;
        QTest::newRow("back keeps the history")
            << "open:home wait:1 back wait:1" << "general" << "general" << "general,home" << 0 << false << true;
        QTest::newRow("forward again") << "open:home back forward wait:1" << "home" << "home" << "general,home" << 1
                                       << true << false;
        // The history is general,home,music when back moves the cursor from 2 to 1. Opening tray
        // then removes music and puts the cursor on 2 again.
        QTest::newRow("a choice cuts what lies ahead")
            << "open:home open:music back open:tray wait:1" << "tray" << "tray" << "general,home,tray" << 2 << true
            << false;
        QTest::newRow("pages repeat") << "open:home open:general wait:1" << "general" << "general"
                                      << "general,home,general" << 2 << true << false;
        // The first two steps meet a history of one page and the last two its newest page, so none
        // of the four may move the cursor.
        QTest::newRow("nothing past either end")
            << "back forward open:home forward forward wait:1" << "home" << "home" << "general,home" << 1 << true
            << false;
        QTest::newRow("back and forth quickly shows where it ends")
            << "open:home wait:1 back forward wait:0.2" << "home" << "home" << "general,home" << 1 << true << false;
    }

    void navigation()
    {
        QFETCH(QString, script);
        // Made before nav, so that it is in place when nav is built and outlives it.
        VirtualTime time;
        SettingsNav nav;
        run(nav, time, script);
        QTEST(SettingsPages::id(nav.marked()), "marked");
        QTEST(SettingsPages::id(nav.page()), "page");
        QTEST(ids(nav.history()), "history");
        QTEST(nav.cursor(), "cursor");
        QTEST(nav.canGoBack(), "back");
        QTEST(nav.canGoForward(), "forward");
    }

    void searching_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        const QString all = "general appearance permissions | Sections: home music calendar tray clipboard agents "
                            "terminal | Features: live notifications hotkeys | about";
        QTest::newRow("empty") << "en" << "" << all;
        QTest::newRow("only spaces and tabs") << "en" << " \t  " << all;
        QTest::newRow("capitals, trimmed") << "en" << "  SHORT\t" << "Features: hotkeys";
        // Titles are matched, not ids: live stays in the list though its id has no "s".
        QTest::newRow("one letter keeps each group with a match")
            << "en" << "s" << "permissions | Sections: music agents | Features: live notifications hotkeys";
        QTest::newRow("about keeps its space only while it shows") << "en" << "abou" << "about";
        QTest::newRow("no match") << "en" << "zzz" << "";
        QTest::newRow("subtitles are not searched") << "en" << "language" << "";
        QTest::newRow("titles of the current language only") << "ru" << "General" << "";
        QTest::newRow("russian, any case") << "ru" << "БУФЕР" << "Разделы: clipboard";
    }

    void searching()
    {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        setAppLanguage(language);
        QCOMPARE(sidebar(query), shown);
    }

    void pagesAndGroups()
    {
        // 3 + 7 + 3 + 1 pages in four groups, the same as in the full sidebar that an empty query
        // gives.
        QCOMPARE(SettingsPages::all().size(), 14);
        QCOMPARE(SettingsPages::groups().size(), 4);
        QCOMPARE(SettingsPages::subtitle(SettingsPage::about), QString());
        QCOMPARE(SettingsPages::color(SettingsPage::hotkeys), QColor::fromRgbF(0.10f, 0.50f, 0.95f));
        // The program fetches weather and covers, so no page says that nothing leaves the computer.
        for (const char* language : {"en", "ru"}) {
            setAppLanguage(QString::fromLatin1(language));
            for (SettingsPage page : SettingsPages::all()) {
                QVERIFY(!SettingsPages::subtitle(page).contains(QStringLiteral("Nothing leaves")));
                QVERIFY(!SettingsPages::subtitle(page).contains(QStringLiteral("Ничего не покидает")));
            }
        }
    }

    void aQuickSecondChoiceNeverShowsTheFirst()
    {
        VirtualTime time;
        SettingsNav nav;
        QSignalSpy shown(&nav, &SettingsNav::pageChanged);
        nav.open(SettingsPage::home);
        // Shorter than the 0.2 s wait, so home is still pending when music replaces it. The full
        // second afterwards gives a leftover wait for home time to end, which would raise the
        // count to 2.
        time.advance(0.15);
        nav.open(SettingsPage::music);
        time.advance(1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().value<SettingsPage>(), SettingsPage::music);
    }
};

QTEST_MAIN(TestSettingsNav)
#include "tst_settingsNav.moc"
