/*
 * Checks the shortcuts from the saved list to the launched app. Paths set in a config become tiles
 * in the widget's grid, a tile's click opens its entry, and its badge takes the path out of the
 * config again, which lays the grid out anew. The chooser is the way in: what is selected there is
 * merged into the shared config. Test mode must be on before an entry is written, as it decides
 * which applications folder the entries go to.
 */
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Home/Widgets/AppChooser.h"
#include "Sections/Home/Widgets/Shortcuts.h"
#include "Sections/Home/Widgets/ShortcutsWidget.h"
#include "fakes/BoundedRun.h"
#include "fakes/FakeWorkspace.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Desktop entries of the test's own in the applications folder that test mode gives.
struct Apps {
    Apps()
    {
        // The subfolder becomes part of each entry's id, joined with a dash: files.desktop in it
        // is known as quill-shortcuts-test-files.
        folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + "/quill-shortcuts-test";
        QDir().mkpath(folder);
    }
    // Takes the entries and their icons along, so the paths from `add` are good only while this
    // object lives.
    ~Apps() { QDir(folder).removeRecursively(); }
    // Writes an entry and its icon and returns the entry's path, the form in which the config
    // lists a shortcut. The file name gives the id, and `name` is what the user sees.
    QString add(const QString& file, const QString& name, const QString& exec = QStringLiteral("true"),
        const QColor& color = QColor(80, 160, 255))
    {
        // The entry's icon is an image file of its own, as the test has no icon theme.
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new image holds arbitrary pixels, which would show around the rounded square.
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
        // The painter must let go of the image before it is saved.
        painter.end();
        const QString image = folder + '/' + file + ".png";
        icon.save(image);
        const QString path = folder + '/' + file + ".desktop";
        // Closed when the function returns, so the text is on disk before the caller uses the
        // path.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=%3\n")
                      .arg(name, exec, image)
                      .toUtf8());
        return path;
    }
    QString folder;
};

// A widget on a black backdrop with a config of its own. The backdrop owns the widget and, being a
// member, is destroyed before the base that holds the config, so the widget never outlives the
// config it refers to.
struct Rig : TempConfig {
    Rig()
    {
        backdrop.resize(216, 112);
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(QPalette(Qt::black));
        widget = new ShortcutsWidget(config, &backdrop);
        backdrop.show();
    }
    QWidget backdrop;
    ShortcutsWidget* widget = nullptr;
};

// A layer is a sibling of the widget it plays for, so it is looked for among the parent's direct
// children. The target must have a parent; the result is null when no layer plays for it.
TransitionLayer* layerOver(const QWidget* target)
{
    for (auto* layer : target->parentWidget()->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly))
        if (layer->target() == target)
            return layer;
    return nullptr;
}

// Whether `p` lies on the way from `from` to `to`, strictly between them.
bool between(QPoint p, QPoint from, QPoint to)
{
    auto inside = [](int v, int a, int b) { return a == b ? v == a : (v - a) * (v - b) < 0; };
    return inside(p.x(), from.x(), to.x()) || inside(p.y(), from.y(), to.y());
}

} // namespace

class ShortcutsWidgetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs after each row, also after one that failed while animations were on, so the next starts
    // without them.
    void cleanup() { Motion::setAnimationsOff(true); }
    void merged_data();
    void merged();
    void entryId_data();
    void entryId();
    void grid_data();
    void grid();
    void missingEntry();
    void openAndRemove();
    void gridMovesSoftly_data();
    void gridMovesSoftly();
    void chooser();
    void chosenAppLaunches();
    void pictures_data();
    void pictures();
};

void ShortcutsWidgetTest::initTestCase()
{
    // Comes first, because the folder for the entries is asked for each time an Apps is made.
    QStandardPaths::setTestModeEnabled(true);
    Motion::setAnimationsOff(true);
    // The shared defaults of test mode may hold another language, left there by other tests.
    setAppLanguage(QStringLiteral("en"));
}

void ShortcutsWidgetTest::merged_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("result");

    QTest::newRow("into an empty list") << QStringList{} << QStringList{"a", "b"} << QStringList{"a", "b"};
    QTest::newRow("already listed adds nothing") << QStringList{"a"} << QStringList{"a"} << QStringList{"a"};
    QTest::newRow("duplicates among the chosen") << QStringList{} << QStringList{"b", "b", "c"} << QStringList{"b", "c"};
    // The list holds five at most and keeps its order, so the earliest chosen app takes the last
    // free place and the other two are left out.
    QTest::newRow("four listed, three new: only the first fits")
        << QStringList{"a", "b", "c", "d"} << QStringList{"e", "f", "g"} << QStringList{"a", "b", "c", "d", "e"};
    // A list that is already too long is cut to its first five, and the chosen app finds no place.
    QTest::newRow("more than five written elsewhere")
        << QStringList{"a", "b", "c", "d", "e", "f"} << QStringList{"g"} << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("nothing chosen") << QStringList{"a"} << QStringList{} << QStringList{"a"};
}

void ShortcutsWidgetTest::merged()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, result);
    QCOMPARE(Shortcuts::merged(list, chosen), result);
}

void ShortcutsWidgetTest::entryId_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("id"); // empty: none

    QTest::newRow("top level") << "/usr/share/applications/org.gnome.Nautilus.desktop" << "org.gnome.Nautilus";
    // This is how the desktop entry standard forms an id from a path below an applications folder.
    QTest::newRow("subfolder joins with a dash") << "/usr/share/applications/kde/dolphin.desktop" << "kde-dolphin";
    QTest::newRow("second folder") << "/home/u/.local/share/applications/mine.desktop" << "mine";
    QTest::newRow("outside the folders") << "/tmp/evil.desktop" << "";
    // As plain text the path begins with the folder, yet it leads out of it, so comparing the
    // beginnings is not enough.
    QTest::newRow("climbing out") << "/usr/share/applications/../evil.desktop" << "";
    QTest::newRow("not an entry") << "/usr/share/applications/readme.txt" << "";
    // The match must end at a folder separator, or applications2 would pass for applications.
    QTest::newRow("a folder that only starts alike") << "/usr/share/applications2/x.desktop" << "";
}

void ShortcutsWidgetTest::entryId()
{
    QFETCH(QString, path);
    QFETCH(QString, id);
    // One folder is given without a closing slash and one with it, and both forms must work.
    const QStringList folders{"/usr/share/applications", "/home/u/.local/share/applications/"};
    QCOMPARE(Shortcuts::entryId(path, folders).value_or(QString()), id);
}

void ShortcutsWidgetTest::grid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("tiles");
    QTest::addColumn<bool>("adding");

    // The add tile is there as long as a place is free: with 4 apps it takes the fifth cell, with
    // 5 it is gone.
    for (int n = 0; n <= 5; ++n)
        QTest::newRow(qPrintable(QStringLiteral("%1 apps").arg(n))) << n << n << (n < 5);
    QTest::newRow("seven written elsewhere") << 7 << 5 << false;
}

void ShortcutsWidgetTest::grid()
{
    QFETCH(int, count);
    QFETCH(int, tiles);
    QFETCH(bool, adding);
    Rig rig;
    QStringList list;
    // None of these entries exists, and they still get tiles: an app that has gone keeps its place
    // until it is removed.
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("/nowhere/app%1.desktop").arg(i);
    rig.config.setShortcuts(list);

    const QList<ShortcutTile*> shown = rig.widget->tiles();
    QCOMPARE(shown.size(), tiles);
    QCOMPARE(rig.widget->addTile()->isVisible(), adding);
    // The add tile counts as one more cell, after those of the apps.
    const QList<QPoint> cells = ShortcutsWidget::cells(tiles + (adding ? 1 : 0), QSize(216, 112));
    for (int i = 0; i < tiles; ++i) {
        QCOMPARE(shown.at(i)->path(), list.at(i));
        QCOMPARE(shown.at(i)->pos(), cells.at(i));
    }
    if (adding)
        QCOMPARE(rig.widget->addTile()->pos(), cells.last());
    // The grid is centred: equal room on the left and right, and above and below.
    const QPoint first = cells.first();
    // The left edge is the same for a single tile as for a full row, so the columns don't shift as
    // tiles come and go.
    QCOMPARE(first.x(), 10);
    // Three cells to a row, rounded up: 3 cells make 1 row, and 5 make 2.
    const int rows = (int(cells.size()) + 2) / 3;
    // Rows are 50 high and 6 apart. Two take 106 of the 112 and begin at 3; one takes 50 and
    // begins at 31.
    QCOMPARE(first.y() * 2 + rows * 50 + (rows - 1) * 6, 112);
}

void ShortcutsWidgetTest::missingEntry()
{
    FakeWorkspace workspace;
    Rig rig;
    const QString gone = QStringLiteral("/usr/share/applications/quill-gone.desktop");
    rig.config.setShortcuts({gone});
    ShortcutTile* tile = rig.widget->tiles().first();
    // With no entry to read, the name falls back to the file's own, without its ending.
    QCOMPARE(Shortcuts::name(gone), QStringLiteral("quill-gone"));
    // An entry file that another program replaced by a pipe is read as one that has gone, at once.
    Apps apps;
    const QString pipe = apps.folder + QStringLiteral("/quill-pipe.desktop");
    // Opening a pipe that has no writer blocks the reader, so the name is asked for in a bounded
    // run and a hang becomes a failure.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(boundedRun([&] { return Shortcuts::name(pipe) == QStringLiteral("quill-pipe"); }));
    QCOMPARE(tile->toolTip(), QStringLiteral("quill-gone"));
    // A click on an entry that has gone opens nothing and leaves the tile; the badge is what
    // removes it.
    tile->click();
    QVERIFY(workspace.opened.isEmpty());
    tile->badge()->click();
    QVERIFY(rig.config.shortcuts().isEmpty());
    QVERIFY(rig.widget->tiles().isEmpty());
    QVERIFY(rig.widget->addTile()->isVisible());
}

void ShortcutsWidgetTest::openAndRemove()
{
    FakeWorkspace workspace;
    Apps apps;
    Rig rig;
    // The name has characters that mean something in rich text, which a Qt tooltip may take its
    // text for, so the tooltip must show them escaped.
    const QString files = apps.add("files", "Files & <Folders>");
    const QString notes = apps.add("notes", "Notes");
    // The same path twice gives one tile, while the config may hold both copies.
    rig.config.setShortcuts({files, notes, files});

    QCOMPARE(rig.widget->tiles().size(), 2);
    ShortcutTile* tile = rig.widget->tiles().first();
    QCOMPARE(tile->toolTip(), QStringLiteral("Files &amp; &lt;Folders&gt;"));
    tile->click();
    // The workspace is handed the entry's id, not its path.
    QCOMPARE(workspace.opened, QStringList{"quill-shortcuts-test-files"});

    // Removing takes every copy; the badge shows only under the pointer.
    QVERIFY(tile->badge()->isHidden());
    // Stands in for the pointer coming over the tile, which brings up the badge.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tile, &enter);
    QVERIFY(!tile->badge()->isHidden());
    tile->badge()->click();
    QCOMPARE(rig.config.shortcuts(), QStringList{notes});
    // The removal must reach the store as well, not just the config's own copy.
    QCOMPARE(rig.store.stringArray("shortcuts"), std::optional<QStringList>(QStringList{notes}));
}

void ShortcutsWidgetTest::gridMovesSoftly_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("removed"); // -1: one more is added instead

    // Five cells are in use before, the add tile's included, and four after. The third and fourth
    // tiles and the add tile each move one cell back, and the first stays.
    QTest::newRow("second of four") << 4 << 1;
    QTest::newRow("first of five: the add tile comes back") << 5 << 0;
    QTest::newRow("last of two") << 2 << 1;
    QTest::newRow("a fifth added: the add tile goes") << 4 << -1;
}

// The tiles that stay slide to their new cells along the soft spring; a tile that goes fades
// and shrinks where it stood, also when the pointer was over its badge; the add tile comes and
// goes the same way.
void ShortcutsWidgetTest::gridMovesSoftly()
{
    QFETCH(int, count);
    QFETCH(int, removed);
    Rig rig;
    QStringList list;
    // One path more than the count: the last is held back for the row that adds an app.
    for (int i = 0; i <= count; ++i)
        list << QStringLiteral("/nowhere/app%1.desktop").arg(i);
    rig.config.setShortcuts(list.mid(0, count));
    // Places before the change, by widget. The tiles that stay must be the same objects, while a
    // new one is not found here and is not checked for sliding.
    QHash<const QWidget*, QPoint> before;
    for (ShortcutTile* tile : rig.widget->tiles())
        before.insert(tile, tile->pos());
    QAbstractButton* add = rig.widget->addTile();
    const bool addedBefore = add->isVisible();
    before.insert(add, add->pos());

    // Turned on after the first layout, so the tiles begin at rest in their cells.
    Motion::setAnimationsOff(false);
    VirtualFrames frames;
    // Turns null when the tile is deleted, which is how the end of the test knows that it went.
    QPointer<ShortcutTile> gone = removed >= 0 ? rig.widget->tiles().at(removed) : nullptr;
    if (gone) {
        QEnterEvent enter(QPointF(50, 5), QPointF(50, 5), QPointF(50, 5));
        QApplication::sendEvent(gone, &enter);
        gone->badge()->click();
        // The tile itself hides at once, and the layer plays its fading picture where it stood.
        QVERIFY(gone->isHidden());
        QVERIFY(layerOver(gone));
    } else {
        // Here the test brings the animation along, whereas a click on the badge has to start its
        // own.
        withAnimation(Motion::soft, [&] { rig.config.setShortcuts(list); });
    }
    // Taken from the config after the change; compared with `addedBefore` it tells whether the add
    // tile stays, comes or goes.
    const bool adding = rig.config.shortcuts().size() < 5;
    const QList<QPoint> cells = ShortcutsWidget::cells(int(rig.config.shortcuts().size()) + (adding ? 1 : 0), QSize(216, 112));
    // Early enough in the movement that no sliding tile has reached its cell.
    frames.advance(0.06);
    // The row's name becomes a file name, so spaces turn into dashes and colons are dropped.
    Render::savePng(Render::toImage(rig.backdrop), QStringLiteral("shortcutsWidget-moving-%1").arg(QTest::currentDataTag()).replace(' ', '-').remove(':'));
    const QList<ShortcutTile*> tiles = rig.widget->tiles();
    for (int i = 0; i < tiles.size(); ++i) {
        // While a tile slides, its position lags behind; `place` gives the cell it is bound for.
        QCOMPARE(rig.widget->place(tiles.at(i)), cells.at(i));
        if (before.contains(tiles.at(i)) && before.value(tiles.at(i)) != cells.at(i))
            QVERIFY(between(tiles.at(i)->pos(), before.value(tiles.at(i)), cells.at(i)));
    }
    if (adding && addedBefore)
        QVERIFY(between(add->pos(), before.value(add), cells.last()));
    // The add tile coming back or going: a picture of it plays where it belongs.
    if (adding != addedBefore) {
        QVERIFY(add->isHidden());
        QVERIFY(layerOver(add));
    }

    // Ample time for the springs to come to rest.
    frames.advance(2);
    // The layer goes first, then the tile it took out.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // In the row that adds an app this was null from the start; in the others it shows that the
    // removed tile was really deleted and not just hidden.
    QVERIFY(!gone);
    for (int i = 0; i < tiles.size(); ++i)
        QCOMPARE(tiles.at(i)->pos(), cells.at(i));
    QCOMPARE(add->isVisible(), adding);
    if (adding)
        QCOMPARE(add->pos(), cells.last());
    QVERIFY(rig.widget->findChildren<TransitionLayer*>().isEmpty());
    // Once at rest, nothing may keep asking for frames.
    QCOMPARE(frames.runningCount(), 0);
}

void ShortcutsWidgetTest::chooser()
{
    QList<DesktopEntry> entries;
    for (const auto& [name, path] : {std::pair{"Zed", "/a/zed.desktop"}, {"Files", "/a/files.desktop"},
             {"Firefox", "/a/firefox.desktop"}, {"Notes", "/a/notes.desktop"}})
        entries << DesktopEntry{QString(), path, name, "true", QString(), QString()};
    AppChooser chooser(entries);
    QSignalSpy chosen(&chooser, &AppChooser::chosen);
    // The entries came in with Zed first, so this shows that the list sorts them by name: Files,
    // Firefox, Notes, Zed.
    QCOMPARE(chooser.list()->item(0)->text(), QStringLiteral("Files"));
    // The search ignores case and hides the rows that don't match without removing them, so row
    // numbers stay as they were.
    chooser.search()->setText(QStringLiteral("fi"));
    QStringList visible;
    for (int i = 0; i < chooser.list()->count(); ++i)
        if (!chooser.list()->item(i)->isHidden())
            visible << chooser.list()->item(i)->text();
    QCOMPARE(visible, (QStringList{"Files", "Firefox"}));
    // Row 3 is Zed, which the search has hidden. It still counts as selected, and the selection
    // comes in the list's order, not in the order of choosing.
    chooser.list()->item(3)->setSelected(true);
    chooser.list()->item(1)->setSelected(true);
    QCOMPARE(chooser.selection(), (QStringList{"/a/firefox.desktop", "/a/zed.desktop"}));
    chooser.reject();
    // Closing the chooser without adding must not report the selected rows.
    QCOMPARE(chosen.count(), 0);
}

void ShortcutsWidgetTest::chosenAppLaunches()
{
    Apps apps;
    QTemporaryDir out;
    const QString mark = out.filePath("launched");
    // Launching the entry creates the mark file, which proves that the command really ran.
    const QString path = apps.add("recorder", "Quill Recorder", QStringLiteral("touch %1").arg(mark));
    // `Shortcuts::choose` is given no config, so its result is looked for in the shared one.
    Config& config = Config::shared();
    config.setShortcuts({});

    // The applications folders are read on a worker; the chooser shows once they are.
    Shortcuts::choose();
    AppChooser* chooser = nullptr;
    // Looks again through the open windows at each try and keeps the chooser it finds for the
    // steps below.
    const auto shown = [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<AppChooser*>(window); found && found->isVisible())
                chooser = found;
        return chooser != nullptr;
    };
    QTRY_VERIFY(shown());
    chooser->search()->setText(QStringLiteral("quill rec"));
    const QList<QListWidgetItem*> found = chooser->list()->findItems(QStringLiteral("Quill Recorder"), Qt::MatchExactly);
    // The list also holds whatever else is installed, so the test's own entry is picked by its
    // exact name.
    QCOMPARE(found.size(), 1);
    found.first()->setSelected(true);
    QPushButton* add = nullptr;
    // The button is known by its English label, which relies on the language set in
    // `initTestCase`.
    for (QPushButton* button : chooser->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Add"))
            add = button;
    QVERIFY(add);
    add->click();
    QCOMPARE(config.shortcuts(), QStringList{path});

    ShortcutsWidget widget(config);
    QCOMPARE(widget.tiles().size(), 1);
    QCOMPARE(widget.tiles().first()->toolTip(), QStringLiteral("Quill Recorder"));
    widget.tiles().first()->click();
    // The command runs in a process of its own, so its file appears some time after the click.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 5000);
    // The shared config outlives this test, so the list is emptied again.
    config.setShortcuts({});
}

void ShortcutsWidgetTest::pictures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::newRow("en empty") << "en" << 0;
    QTest::newRow("en two") << "en" << 2;
    QTest::newRow("ru five") << "ru" << 5;
}

void ShortcutsWidgetTest::pictures()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    setAppLanguage(language);
    Apps apps;
    Rig rig;
    QStringList list;
    // The second shortcut points to a missing entry, so the picture shows such a tile beside
    // working ones. The hues are 70 apart and reach 280 for five apps, within the range of 0 to
    // 359.
    for (int i = 0; i < count; ++i)
        list << (i == 1 ? QStringLiteral("/nowhere/gone.desktop")
                        : apps.add(QString::number(i) + language, QString::number(i), QStringLiteral("true"),
                            QColor::fromHsv(i * 70, 160, 230)));
    rig.config.setShortcuts(list);
    if (count > 0) {
        // Brings up the badge on the first tile, so that it is in the picture.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(rig.widget->tiles().first(), &enter);
    }
    const QImage image = Render::toImage(rig.backdrop);
    Render::savePng(image, QStringLiteral("shortcutsWidget-%1-%2").arg(count).arg(language));
    // The backdrop of 216 by 112 is drawn at twice its size.
    QCOMPARE(image.size(), QSize(432, 224));
    // The language is shared by the whole program, so it goes back to the English that the other
    // tests expect.
    setAppLanguage(QStringLiteral("en"));
}

QTEST_MAIN(ShortcutsWidgetTest)
#include "tst_shortcutsWidget.moc"
