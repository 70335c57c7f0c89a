/*
 * Checks the convert picker at three depths: pure functions that choose a tile's look and a
 * notice's words, a picker driven through a whole conversion, and pictures of it drawn on black.
 * The longer tests share a rig whose conversion waits for a flag, so a test can look at the
 * running state for as long as it needs and then let the end arrive. That end comes through the
 * event loop, which is why it is awaited with QTRY checks. Its results are read from the island's
 * state, the rig's shelf and the program-wide notice in Activity.
 */
#include "Island/NotchState.h"
#include "Kit/FileThumb.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Platform/Clock.h"
#include "Sections/Tray/ConvertPicker.h"
#include "Sections/Tray/FormatTile.h"
#include "Sections/Tray/XmarkButton.h"
#include "Services/Activity.h"
#include "Services/Shelf.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {

using Look = FormatTile::Look;

// Members are destroyed from the last to the first, so the state goes before the shelf, and the
// shelf before the folder its conversions write to. The config and store come from the base and so
// exist before the state is built from them.
struct PickerRig : TempConfig {
    QTemporaryDir dir;
    Shelf shelf;
    // Held by pointer so that a test can destroy the island's state while a conversion is still
    // running.
    std::unique_ptr<NotchState> state = std::make_unique<NotchState>(config, store);
    int closes = 0;
    // Atomic because the test sets it on the main thread while the conversion polls it on another.
    std::atomic<bool> release{false};

    PickerRig()
    {
        state->setOpen(true);
        state->setPane(Pane::tray);
        state->close = [this] { ++closes; };
        // The notice is shared by the whole process. One left by an earlier test would satisfy a
        // wait for a notice before this test's conversion had ended.
        Activity::shared().dismissNotice();
    }
    // A failed check returns from the test at once, perhaps with the conversion still waiting.
    // Setting the flag first lets that loop finish before the shelf is stopped.
    ~PickerRig() { release = true; shelf.stop(); }
    // The suffix picks the image format. For one Qt cannot write, such as .xyz, nothing is saved,
    // but the URL is returned all the same.
    QUrl picture(const QString& name)
    {
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(QColor(70, 130, 200));
        image.save(dir.filePath(name));
        return QUrl::fromLocalFile(dir.filePath(name));
    }
    // A format that waits for `release` and then makes `made`, or fails when it is empty.
    Shelf::Format held(const QString& id, bool shrinks, const QString& made)
    {
        // The body reads the flag through the rig, so the rig must outlive the conversion; `made`
        // is copied into it.
        return {id, "photo", shrinks, [this, made](const QUrl&) {
                    while (!release)
                        QThread::yieldCurrentThread();
                    // The wait comes before this test, so a failure is held back just as a success
                    // is.
                    if (made.isEmpty())
                        return Converted::failed(ConvertError::read);
                    QFile out(made);
                    out.open(QIODevice::WriteOnly);
                    out.write("png!");
                    return Converted::done(QUrl::fromLocalFile(made));
                }};
    }
};

// Returns null when no tile has the id, so callers check for the tile before they use it.
FormatTile* tileOf(ConvertPicker& picker, const QString& id)
{
    for (FormatTile* tile : picker.tiles()) {
        if (tile->format().id == id)
            return tile;
    }
    return nullptr;
}

} // namespace

class TestConvertPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setAnimationsOff(true); }
    // Runs after each data row too, so a Russian row cannot change the words the next one expects.
    void cleanup() { setAppLanguage("en"); }

    void tileLooks_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<Look>("look");
        QTest::addColumn<double>("ink");
        QTest::addColumn<double>("fill");
        QTest::newRow("ready") << false << false << false << Look::ready << 0.85 << 0.07;
        QTest::newRow("hovered") << false << false << true << Look::hovered << 1.0 << 0.14;
        // The running tile is disabled as well, so running has to be decided first: otherwise this
        // row would give waiting, with fill 0.07 instead of 0.18.
        QTest::newRow("running") << true << true << false << Look::running << 0.85 << 0.18;
        QTest::newRow("running, hovered: label only") << true << true << true << Look::running << 1.0 << 0.18;
        QTest::newRow("waiting") << false << true << false << Look::waiting << 0.3 << 0.07;
        QTest::newRow("waiting, hovered: unchanged") << false << true << true << Look::waiting << 0.3 << 0.07;
    }
    void tileLooks()
    {
        QFETCH(bool, running);
        QFETCH(bool, disabled);
        QFETCH(bool, hover);
        QFETCH(Look, look);
        QFETCH(double, ink);
        QFETCH(double, fill);
        QCOMPARE(FormatTile::look(running, disabled, hover), look);
        // Hover is passed again beside the look because a running tile keeps its look under the
        // pointer: its ink rises from 0.85 to 1.0 while its fill stays 0.18.
        QCOMPARE(FormatTile::shade(look, hover).ink, ink);
        QCOMPARE(FormatTile::shade(look, hover).fill, fill);
    }

    void outcome_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("failed") << "en" << false << false << "Could not convert" << "photo.jpg";
        // Shrinks is set here to show that a failure outranks it: the title still tells of the
        // failure, not of compression.
        QTest::newRow("failed ru") << "ru" << true << false << "Не удалось преобразовать" << "photo.jpg";
        QTest::newRow("converted") << "en" << false << true << "Converted to PNG" << "photo.png";
        QTest::newRow("converted ru") << "ru" << false << true << "Преобразовано в PNG" << "photo.png";
        QTest::newRow("compressed") << "en" << true << true << "Compressed" << "2 MB \u2192 4 B";
    }
    void outcome()
    {
        QFETCH(QString, language);
        QFETCH(bool, shrinks);
        QFETCH(bool, made);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        setAppLanguage(language);
        QTemporaryDir dir;
        QFile out(dir.filePath("photo.png"));
        out.open(QIODevice::WriteOnly);
        out.write("png!");
        out.close();
        const QUrl result = QUrl::fromLocalFile(dir.filePath("photo.png"));
        // The source need not exist, as a failed row just shows its name. The format's empty
        // function is not called, and a missing result stands for failure.
        const auto outcome = ConvertPicker::outcome(QUrl::fromLocalFile("/p/photo.jpg"), {"PNG", "photo", shrinks, {}}, "2 MB",
            made ? std::optional<QUrl>(result) : std::nullopt);
        QCOMPARE(outcome.title, title);
        // A size detail is compared up to the arrow alone, which leaves the wording of the new
        // size open.
        if (!detail.endsWith(" B"))
            QCOMPARE(outcome.detail, detail);
        else
            QVERIFY2(outcome.detail.startsWith("2 MB \u2192 "), qPrintable(outcome.detail));
        QCOMPARE(outcome.warning, !made);
        QCOMPARE(outcome.file, made ? result : QUrl());
    }

    // While a conversion runs its tile spins, every other tile waits, the back control is off
    // and the island is held; its end closes the picker, shows the notice and closes the island.
    void aConversionFromStartToEnd()
    {
        PickerRig rig;
        const QUrl photo = rig.picture("photo.jpg");
        rig.state->setConverting(photo);
        ConvertPicker picker(photo, *rig.state, rig.shelf);
        picker.resize(int(rig.state->paneWidth()), 122);
        // The PNG tile is used without a null check below, and with a single tile the loop over
        // the waiting ones would check nothing.
        QVERIFY(tileOf(picker, "PNG") && picker.tiles().size() > 1);
        QVERIFY(picker.back()->isEnabled());

        // The rig's format carries the id of a real tile, which is how that tile comes to show as
        // running.
        picker.convert(rig.held("PNG", false, rig.dir.filePath("photo.png")));
        QCOMPARE(tileOf(picker, "PNG")->look(), Look::running);
        for (FormatTile* tile : picker.tiles()) {
            if (tile->format().id != "PNG")
                QCOMPARE(tile->look(), Look::waiting);
        }
        QVERIFY(!picker.back()->isEnabled());
        QVERIFY(Clock::secondsUntil(rig.state->holdUntil) > 599);
        Render::onBlack(picker, "convertPicker-running");

        rig.release = true;
        QTRY_COMPARE(rig.state->converting(), std::nullopt);
        QVERIFY(Clock::secondsUntil(rig.state->holdUntil) <= 0);
        QCOMPARE(rig.closes, 1);
        QVERIFY(Activity::shared().notice());
        QCOMPARE(Activity::shared().notice()->title, QString("Converted to PNG"));
        QCOMPARE(Activity::shared().notice()->detail, QString("photo.png"));
        QCOMPARE(rig.shelf.items().last().fileName(), QString("photo.png"));
    }

    // Before, the end of a conversion belonged to the picker that started it; closing the
    // island meanwhile (the picker and even the island's state gone) must not lose the result
    // or its notice.
    void theEndOutlivesThePicker()
    {
        PickerRig rig;
        const QUrl photo = rig.picture("photo.jpg");
        auto picker = std::make_unique<ConvertPicker>(photo, *rig.state, rig.shelf);
        // An empty path makes this conversion fail once released, so the notice must name the
        // source file.
        picker->convert(rig.held("JPEG", false, QString()));
        // The picker refers to the state, so it goes first. The flag is raised after both are
        // gone, which guarantees that the end finds neither.
        picker.reset();
        rig.state.reset();
        rig.release = true;
        QTRY_VERIFY(Activity::shared().notice().has_value());
        QCOMPARE(Activity::shared().notice()->title, QString("Could not convert"));
        QCOMPARE(Activity::shared().notice()->detail, QString("photo.jpg"));
        QVERIFY(Activity::shared().notice()->warning);
        QCOMPARE(rig.shelf.running(), std::nullopt);
    }

    // The back control leaves the picker and holds the island a moment.
    void backLeavesThePicker()
    {
        PickerRig rig;
        const QUrl photo = rig.picture("photo.jpg");
        rig.state->setConverting(photo);
        ConvertPicker picker(photo, *rig.state, rig.shelf);
        picker.back()->click();
        QCOMPARE(rig.state->converting(), std::nullopt);
        // The tolerance of 0.1 covers the time that passes between the click and this line.
        QVERIFY(std::abs(Clock::secondsUntil(rig.state->holdUntil) - 0.8) < 0.1);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("en image") << "en" << "Holiday photo with a long name.jpg";
        QTest::newRow("ru image") << "ru" << "photo.jpg";
        QTest::newRow("en no formats") << "en" << "notes.xyz";
        QTest::newRow("ru no formats") << "ru" << "notes.xyz";
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        setAppLanguage(language);
        PickerRig rig;
        const QUrl file = rig.picture(name);
        ConvertPicker picker(file, *rig.state, rig.shelf);
        picker.resize(int(rig.state->paneWidth()), 122);
        QCOMPARE(picker.tiles().isEmpty(), name.endsWith(".xyz"));
        // The thumbnail arrives later, so it is awaited. A .xyz file has no picture to wait for,
        // and the second condition lets it pass at once.
        QTRY_VERIFY(!picker.findChild<FileThumb*>()->image().isNull() || name.endsWith(".xyz"));
        Render::onBlack(picker, "convertPicker-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    }
};

QTEST_MAIN(TestConvertPicker)
#include "tst_convertPicker.moc"
