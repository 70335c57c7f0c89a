/*
 * Drives a whole SettingsRoot with simulated keys and clicks and checks that its parts agree: the
 * page list with its highlight, the title bar, the back and forward buttons, the column and the
 * stage. A page change shows in the list and the bar at once, while the column follows 0.2 s
 * later, so the tests advance VirtualTime before they look at the stage or the column. A language
 * change rebuilds the content on a later turn of the event loop, which is why those checks wait
 * with QTRY. All tests share one Config, so the language is put back to English before each of
 * them.
 */
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Settings/Controls/ChoiceCard.h"
#include "Settings/Controls/LanguageChip.h"
#include "Settings/Controls/PageTitle.h"
#include "Settings/Controls/SegmentedPicker.h"
#include "Settings/Controls/SettingsRow.h"
#include "Settings/Stage/SettingsStage.h"
#include "Settings/Window/PageList.h"
#include "Settings/Window/SettingsRoot.h"
#include "Settings/Window/SettingsWindow.h"
#include "Settings/Window/SidebarRow.h"
#include "fakes/Render.h"
#include "fakes/VirtualTime.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList rowIds(PageList& list)
{
    QStringList ids;
    for (SidebarRow* row : list.rows())
        ids.append(SettingsPages::id(row->page()));
    return ids;
}

// Gives nullptr when the list has no row for the page, as happens while a search leaves it out.
// Callers that use the result directly rely on the page being listed.
SidebarRow* rowOf(PageList& list, SettingsPage page)
{
    for (SidebarRow* row : list.rows())
        if (row->page() == page)
            return row;
    return nullptr;
}

QStringList rowTitles(QWidget& column)
{
    QStringList titles;
    for (SettingsRow* row : column.findChildren<SettingsRow*>())
        titles.append(row->titleLabel()->text());
    return titles;
}

} // namespace

class TestSettingsRoot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Settings of this test's own: the shared test folder is written by tests running alongside.
        static QTemporaryDir home;
        // The folder is static so that it outlives this function: a local one would be deleted on
        // return, with the variable still pointing at it.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        Motion::setAnimationsOff(true);
    }
    // Runs before every test and data row, so a check that fails and returns early cannot leave
    // Russian behind for the next one.
    void init() { Config::shared().setLanguage(QStringLiteral("en")); }

    void sidebarSearchNarrowsTheList()
    {
        VirtualTime time;
        SettingsRoot root;
        root.resize(940, 640);
        root.show();
        QCOMPARE(root.pageList()->rows().size(), 14);
        QCOMPARE(root.pageList()->headings(), (QStringList{"Sections", "Features"}));
        QTest::keyClicks(root.search(), QStringLiteral("short"));
        // One match is left, and the heading of the section that lost all its rows goes with them.
        QCOMPARE(rowIds(*root.pageList()), QStringList{"hotkeys"});
        QCOMPARE(root.pageList()->headings(), QStringList{"Features"});
        root.search()->clear();
        QCOMPARE(root.pageList()->rows().size(), 14);
    }

    void highlightSitsOnTheMarkedRowAfterASearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("one space") << " ";
        QTest::newRow("a letter") << "o";
        QTest::newRow("the title") << "Home";
        QTest::newRow("others only") << "music";
    }

    void highlightSitsOnTheMarkedRowAfterASearch()
    {
        QFETCH(QString, query);
        VirtualTime time;
        SettingsRoot root;
        root.resize(940, 640);
        root.show();
        root.nav().open(SettingsPage::home);
        time.advance(0.2);
        QTest::keyClicks(root.search(), query);
        // Lets the list lay out the rows left by the search, so that the geometry read below is
        // their final one.
        QApplication::processEvents();
        SidebarRow* home = rowOf(*root.pageList(), SettingsPage::home);
        // A query that leaves Home out expects an empty highlight rather than one on another row.
        // Home is still the open page, so clearing the search must bring the highlight back to its
        // row.
        QCOMPARE(root.pageList()->highlight(), home ? QRectF(home->geometry()) : QRectF());
        root.search()->clear();
        QApplication::processEvents();
        QCOMPARE(root.pageList()->highlight(), QRectF(rowOf(*root.pageList(), SettingsPage::home)->geometry()));
    }

    void rowsBarAndColumnFollowTheNavigation()
    {
        VirtualTime time;
        SettingsRoot root;
        root.resize(940, 640);
        root.show();
        // A new window has one page in its history, so there is nowhere to go in either direction.
        QVERIFY(!root.backButton()->isEnabled());
        QVERIFY(!root.forwardButton()->isEnabled());
        QVERIFY(root.stage());
        QCOMPARE(root.stage()->page(), SettingsPage::general);

        QTest::mouseClick(rowOf(*root.pageList(), SettingsPage::music), Qt::LeftButton);
        QCOMPARE(root.barTitle()->text(), QStringLiteral("Music"));
        QVERIFY(rowOf(*root.pageList(), SettingsPage::music)->selected());
        QVERIFY(!rowOf(*root.pageList(), SettingsPage::general)->selected());
        QCOMPARE(root.pageList()->highlight(), QRectF(rowOf(*root.pageList(), SettingsPage::music)->geometry()));
        QVERIFY(root.backButton()->isEnabled());
        // The column still holds the old page at this point: only the bar, the rows and the
        // buttons have changed. The new stage comes after the 0.2 s below.
        QCOMPARE(root.stage()->page(), SettingsPage::general);
        time.advance(0.2);
        QCOMPARE(root.stage()->page(), SettingsPage::music);

        // Permissions has its title without a stage; About has neither.
        QTest::mouseClick(rowOf(*root.pageList(), SettingsPage::permissions), Qt::LeftButton);
        time.advance(0.2);
        QVERIFY(!root.stage());
        QCOMPARE(root.column()->findChildren<PageTitle*>().size(), 1);
        QTest::mouseClick(rowOf(*root.pageList(), SettingsPage::about), Qt::LeftButton);
        time.advance(0.2);
        QVERIFY(!root.stage());
        QCOMPARE(root.column()->findChildren<PageTitle*>().size(), 0);

        // Going back from About leads to Permissions, the page before it, and makes the way
        // forward available.
        QTest::mouseClick(root.backButton(), Qt::LeftButton);
        QCOMPARE(root.barTitle()->text(), QStringLiteral("Permissions"));
        QVERIFY(root.forwardButton()->isEnabled());
    }

    void languageFromAControlInsideRebuildsOnTheNextTurn()
    {
        VirtualTime time;
        SettingsRoot root;
        root.resize(940, 640);
        root.show();
        root.nav().open(SettingsPage::home);
        time.advance(0.2);
        // Gives Backspace a letter to delete; in an empty field textChanged would not fire.
        QTest::keyClicks(root.search(), QStringLiteral("o"));
        // A control inside the content switches the language from its own handler.
        QPointer<QLineEdit> field = root.search();
        // The handler holds a QPointer, which turns null when the field is deleted, so it can tell
        // whether the rebuild came too early. Deleting the field while its own signal is running
        // would leave Qt returning into a dead object.
        connect(field, &QLineEdit::textChanged, &Config::shared(), [field](const QString&) {
            Config::shared().setLanguage(QStringLiteral("ru"));
            QVERIFY2(field, "the control that changed the language is still alive in its handler");
        });
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field);
        // The event loop runs here until the rebuild has deleted the old field. root.search() then
        // gives the new one, which starts empty.
        QTRY_VERIFY(!field);
        QCOMPARE(root.barTitle()->text(), QStringLiteral("Главная"));
        QCOMPARE(root.stage()->page(), SettingsPage::home);
        // The history outlives the rebuild: the first page, General, and Home opened on top of it.
        QCOMPARE(root.nav().history().size(), 2);
        QCOMPARE(root.search()->text(), QString());
        QCOMPARE(root.pageList()->headings(), (QStringList{"Разделы", "Функции"}));
        Config::shared().setLanguage(QStringLiteral("en"));
    }

    // The language chip renames every text at once, the notification sources too, which the
    // page had listed before in the other language.
    void aLanguageSwitchRenamesTheNotificationSources()
    {
        VirtualTime time;
        SettingsRoot root;
        root.resize(940, 640);
        root.show();
        // Shows the notification sources in English first, so that names kept from this visit
        // would be caught after the switch.
        QTest::mouseClick(rowOf(*root.pageList(), SettingsPage::notifications), Qt::LeftButton);
        time.advance(0.2);
        QVERIFY(rowTitles(*root.column()).contains("Messages"));
        QTest::mouseClick(rowOf(*root.pageList(), SettingsPage::general), Qt::LeftButton);
        time.advance(0.2);
        LanguageChip* russian = nullptr;
        for (LanguageChip* chip : root.column()->findChildren<LanguageChip*>())
            if (chip->code() == "ru")
                russian = chip;
        // Stops here if the column has no chip for Russian, before the click would use a null
        // pointer.
        QVERIFY(russian);
        QTest::mouseClick(russian, Qt::LeftButton);
        QTRY_COMPARE(root.pageList()->headings(), (QStringList{"Разделы", "Функции"}));
        QTest::mouseClick(rowOf(*root.pageList(), SettingsPage::notifications), Qt::LeftButton);
        time.advance(0.2);
        const QStringList titles = rowTitles(*root.column());
        for (const char* name : {"Сообщения", "Звонки", "Почта", "Все остальные приложения"})
            QVERIFY2(titles.contains(QString::fromUtf8(name)), qPrintable(titles.join(", ")));
        // Old names must be gone too: a list holding both languages would pass the loop above.
        for (const char* name : {"Messages", "Calls", "Mail"})
            QVERIFY2(!titles.contains(QString::fromUtf8(name)), qPrintable(titles.join(", ")));
        Config::shared().setLanguage(QStringLiteral("en"));
    }

    // Every label of a segment or a choice card is drawn whole inside its box, chosen (bold) or
    // not, on every page at the window's smallest size: Russian words run long.
    void labelsFitTheirBoxesAtTheSmallestSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void labelsFitTheirBoxesAtTheSmallestSize()
    {
        QFETCH(QString, language);
        // Set before the window is built, so its labels are made in this language from the start.
        Config::shared().setLanguage(language);
        VirtualTime time;
        SettingsRoot root;
        root.resize(SettingsWindow::minimumSize);
        root.show();
        // The counts at the end show that the loops met real controls; with none found, the checks
        // inside would pass without testing anything.
        int pickers = 0;
        int cards = 0;
        for (SettingsPage page : SettingsPages::all()) {
            // The terminal's page needs the program's shell, and has neither.
            if (page == SettingsPage::terminal)
                continue;
            root.nav().open(page);
            time.advance(0.2);
            if (page == SettingsPage::appearance)
                QVERIFY(!Render::savePng(Render::toImage(*root.column()), "settings-smallest-appearance-" + language).isEmpty());
            for (SegmentedPicker* picker : root.column()->findChildren<SegmentedPicker*>()) {
                ++pickers;
                for (int i = 0; i < picker->titles().size(); ++i)
                    for (const bool chosen : {false, true}) {
                        // Chooses segment i or none at all, so each title is measured in both
                        // fonts. The bold one runs wider and is the likelier to overflow.
                        picker->setChosen(chosen ? std::optional<int>(i) : std::nullopt);
                        // A shortened title would fit its box easily, so the text has to be the
                        // full one before its width means anything.
                        QCOMPARE(picker->shownTitle(i), picker->titles()[i]);
                        QVERIFY2(QFontMetricsF(picker->labelFont(chosen)).horizontalAdvance(picker->shownTitle(i))
                                <= picker->labelBox(i).width(),
                            qPrintable(picker->titles()[i]));
                    }
            }
            for (ChoiceCard* card : root.column()->findChildren<ChoiceCard*>()) {
                ++cards;
                QVERIFY(card->titleBox().left() >= 0 && card->titleBox().right() <= card->width());
                for (const bool selected : {false, true}) {
                    card->setSelected(selected);
                    const QStringList lines = card->shownLines();
                    // U+2026 is the ellipsis that Qt puts where it cuts a text short, so a card
                    // that shows one has lost part of its title.
                    QVERIFY2(!lines.join(' ').contains(QChar(0x2026)), qPrintable(lines.join(' ')));
                    for (const QString& line : lines)
                        QVERIFY2(QFontMetricsF(card->titleFont()).horizontalAdvance(line) <= card->titleBox().width(),
                            qPrintable(line));
                }
            }
        }
        // An exact number over all the pages visited: adding or removing a segmented picker on one
        // of them means changing it here.
        QCOMPARE(pickers, 3);
        QVERIFY(cards >= 4);
        Config::shared().setLanguage(QStringLiteral("en"));
    }
};

QTEST_MAIN(TestSettingsRoot)
#include "tst_settingsRoot.moc"
