/*
 * Exercises the offer to move a downloaded AppImage into the Applications folder: when it is made,
 * how the file is copied, and what the user is told when the copy or its launch fails. The tests
 * of a move build an Installer on a temporary folder, call offerIfNeeded, replace launch so that
 * no program starts, click the Move button and wait. They wait because the copy runs on a worker
 * and its outcome comes back through the event loop.
 */
#include "App/Installer.h"
#include "App/MoveView.h"
#include "Platform/Defaults.h"
#include "fakes/Render.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <thread>

#include <sys/stat.h>

namespace {

// QVERIFY returns only from this helper, so a failed open is recorded while the calling test runs
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Test mode has to come first, so that the path removed next is the test one and not the
        // user's own settings. A refusal left by an earlier run would otherwise suppress the
        // offers below.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(Defaults::standardPath());
    }

    void applies_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("stayPut");
        QTest::addColumn<bool>("offered");
        QTest::newRow("not an AppImage") << "" << false << false;
        QTest::newRow("downloaded image") << "/home/u/Downloads/Quillmere.AppImage" << false << true;
        QTest::newRow("already there") << "/home/u/Applications/Quillmere.AppImage" << false << false;
        QTest::newRow("sub-folder") << "/home/u/Applications/tools/Quillmere.AppImage" << false << false;
        QTest::newRow("system Applications") << "/Applications/Quillmere.AppImage" << false << true;
        // Applications2 begins with the same letters as the target folder, so a bare prefix
        // comparison would wrongly take the image to be in place.
        QTest::newRow("prefix only") << "/home/u/Applications2/Quillmere.AppImage" << false << true;
        QTest::newRow("development build") << "/home/u/src/.build/Quillmere.AppImage" << false << false;
        QTest::newRow("declined") << "/home/u/Downloads/Quillmere.AppImage" << true << false;
    }
    void applies()
    {
        QFETCH(QString, image);
        QFETCH(bool, stayPut);
        QFETCH(bool, offered);
        QCOMPARE(Installer::applies(image, "/home/u/Applications", stayPut), offered);
    }

    void copyReplacesOlderCopyOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString applications = dir.filePath("Applications");
        const QString target = applications + "/Quillmere.AppImage";
        writeFile(target, "old");
        writeFile(dir.filePath("Downloads/new.AppImage"), "new image");

        // A missing source gives no path and must leave the older copy as it was.
        QCOMPARE(Installer::copyInto(dir.filePath("Downloads/missing.AppImage"), applications), std::nullopt);
        QCOMPARE(readFile(target), QByteArray("old"));

        QCOMPARE(Installer::copyInto(dir.filePath("Downloads/new.AppImage"), applications), target);
        QCOMPARE(readFile(target), QByteArray("new image"));
        // The source was written without execute permission, so copyInto has to set it.
        QVERIFY(QFileInfo(target).isExecutable());
        // Hidden files are listed too, so a temporary file left beside the copy would show up.
        QCOMPARE(QDir(applications).entryList(QDir::Files | QDir::Hidden), QStringList{"Quillmere.AppImage"});
    }

    // A copy that cannot be made leaves the offer open, its Move button disabled.
    void failedCopyShowsAlertAndKeepsTheOffer()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Downloads/Q.AppImage"), "image");
        writeFile(dir.filePath("file"), "in the way");
        // "file" is a plain file, so a folder below it cannot be created and the copy fails.
        Installer installer(dir.filePath("Downloads/Q.AppImage"), dir.filePath("file/Applications"));
        installer.offerIfNeeded();
        auto* view = qobject_cast<MoveView*>(installer.window());
        QVERIFY(view && view->isVisible());
        int launched = 0;
        installer.launch = [&](const QString&) { ++launched; return true; };
        QSignalSpy failed(&installer, &Installer::moveFailed);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->moveButton().center().toPoint());
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(launched, 0);
        QVERIFY(view->busy());
        QVERIFY(view->isVisible());
        // This alert belongs to the view, which stays open; the one after a failed launch has no
        // parent.
        auto* alert = view->findChild<QMessageBox*>();
        QVERIFY(alert);
        QCOMPARE(alert->text(), QString("Quillmere could not be moved"));
        // A second press while busy does nothing.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->moveButton().center().toPoint());
        QCOMPARE(failed.count(), 1);
        alert->close();
    }

    // The offer, closed or not, goes with the installer.
    void offerGoesWithTheInstaller()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Downloads/Q.AppImage"), "image");
        // Turns null when the widget is destroyed, which tells deletion apart from a window that
        // is merely closed.
        QPointer<QWidget> view;
        {
            Installer installer(dir.filePath("Downloads/Q.AppImage"), dir.filePath("Applications"));
            installer.offerIfNeeded();
            view = installer.window();
            QVERIFY(view);
            view->close();
        }
        QVERIFY(view.isNull());
    }

    // The copy was made but would not start: say so, where it is, and keep this one running.
    void failedLaunchSaysTheCopyWasMade()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Downloads/Q.AppImage"), "image");
        Installer installer(dir.filePath("Downloads/Q.AppImage"), dir.filePath("Applications"));
        installer.offerIfNeeded();
        auto* view = qobject_cast<MoveView*>(installer.window());
        QVERIFY(view);
        const QString target = dir.filePath("Applications/Quillmere.AppImage");
        QStringList launched;
        installer.launch = [&](const QString& program) { launched.append(program); return false; };
        QSignalSpy moveFailed(&installer, &Installer::moveFailed);
        QSignalSpy launchFailed(&installer, &Installer::launchFailed);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->moveButton().center().toPoint());
        QTRY_COMPARE(launched, QStringList{target});
        QCOMPARE(view->progress(), 1.0);
        QCOMPARE(moveFailed.count(), 0);
        QCOMPARE(launchFailed.count(), 1);
        QCOMPARE(readFile(target), QByteArray("image"));
        QVERIFY(!view->isVisible());
        QMessageBox* alert = nullptr;
        // The view is hidden by now, so the alert is looked up among the top-level windows.
        // Dialogs with a parent are listed there too and are passed over.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && !box->parent())
                alert = box;
        QVERIFY(alert);
        QCOMPARE(alert->text(), QString("Quillmere was copied but could not be started"));
        QVERIFY(alert->informativeText().contains(target));
        alert->close();
    }

    // The copy is made on a worker: a source that is slow to read (a pipe standing in for a slow
    // disk) holds up no click.
    void copyRunsOffTheMainThread()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("Downloads/Q.AppImage");
        QVERIFY(QDir().mkpath(dir.filePath("Downloads")));
        // Opening a pipe for writing blocks until something opens it for reading, so the writer
        // thread gets going only once the copy has begun.
        QCOMPARE(::mkfifo(QFile::encodeName(image).constData(), 0600), 0);
        // 3 << 20 is 3,145,728 bytes, more than a pipe holds by default, so the writer finishes
        // only while the copy keeps reading.
        const QByteArray bytes(3 << 20, 'q');
        std::promise<void> clicked;
        std::thread writer([&image, &bytes, clickedNow = clicked.get_future()] {
            QFile pipe(image);
            if (!pipe.open(QIODevice::WriteOnly))
                return;
            // A copy on the main thread would have it wait here, and find the copy made.
            clickedNow.wait_for(std::chrono::seconds(2));
            pipe.write(bytes);
        });
        Installer installer(image, dir.filePath("Applications"));
        installer.offerIfNeeded();
        auto* view = qobject_cast<MoveView*>(installer.window());
        QVERIFY(view);
        QStringList launched;
        installer.launch = [&](const QString& program) { launched.append(program); return false; };
        QTest::mouseClick(view, Qt::LeftButton, {}, view->moveButton().center().toPoint());
        const QString target = dir.filePath("Applications/Quillmere.AppImage");
        // The writer is still holding the bytes back, so a copy on a worker cannot be complete. A
        // copy on the main thread would have held the click until the writer's two seconds ran
        // out, and the target would exist.
        QVERIFY(!QFile::exists(target));
        clicked.set_value();
        writer.join();
        QTRY_COMPARE(launched, QStringList{target});
        QCOMPARE(readFile(target), bytes);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window))
                box->close();
    }

    // The share copied is told by whole percents, up to the whole; the offer shows it.
    void copyTellsItsProgress()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Downloads/Q.AppImage"), QByteArray(3 << 20, 'q'));
        QList<double> shares;
        QVERIFY(Installer::copyInto(dir.filePath("Downloads/Q.AppImage"), dir.filePath("Applications"),
                                    [&shares](double share) { shares.append(share); }));
        // Whole percents allow at most 100 reports, from 0.01 to 1.0; three megabytes are enough
        // for more than ten.
        QVERIFY(shares.size() > 10 && shares.size() <= 100);
        QVERIFY(std::is_sorted(shares.begin(), shares.end()));
        // Sorted and without equal neighbours means that each share is larger than the one before.
        QVERIFY(std::adjacent_find(shares.begin(), shares.end()) == shares.end());
        QCOMPARE(shares.last(), 1.0);
    }

    // The row of the picture keeps 26 points between the icon, the chevrons' ink and the
    // folder, and the two buttons sit 10 points apart in the middle; checked on the picture.
    void offerLayout()
    {
        MoveView view;
        const MoveView::Layout at = view.layout();
        QCOMPARE(view.moveButton().left() - view.laterButton().right(), 10.0);
        QCOMPARE(view.laterButton().left() + view.moveButton().right(), double(view.width()));

        // Drawn at two pixels a point, hence the factor 2 in the coordinates below.
        const QImage picture = Render::toImage(view, 2);
        Render::savePng(picture, "moveView");
        // Sampled 4 points right of the icon, inside the 26-point gap where nothing is drawn.
        const QRgb background = picture.pixel(int(2 * (at.icon.right() + 4)), int(2 * at.icon.top()));
        // True if pixel column x holds ink at the height of the first chevron: at least one pixel
        // more than 24 grey levels darker than the background.
        auto inkAt = [&](int x) {
            for (int y = int(2 * at.chevrons[0].top()); y < int(2 * at.chevrons[0].bottom()); ++y)
                if (qGray(background) - qGray(picture.pixel(x, y)) > 24)
                    return true;
            return false;
        };
        int first = -1;
        int last = -1;
        for (int x = int(2 * at.icon.right()) + 1; x < int(2 * at.folder.left()); ++x)
            if (inkAt(x)) {
                first = first < 0 ? x : first;
                last = x;
            }
        QVERIFY(first > 0);
        // Halving turns pixels into points: with the icon ending at 100, first ink in column 252
        // lies at 126, a gap of 26. One point either way is allowed.
        QVERIFY2(std::abs(first / 2.0 - at.icon.right() - 26) <= 1, qPrintable(QString::number(first / 2.0 - at.icon.right())));
        // The ink ends at the right edge of its last column, hence the + 1: column 299 ends at 150
        // points.
        QVERIFY2(std::abs(at.folder.left() - (last + 1) / 2.0 - 26) <= 1, qPrintable(QString::number(at.folder.left() - (last + 1) / 2.0)));
        QCOMPARE(at.icon.center().x() + at.folder.center().x(), double(view.width()));
    }

    // Stays last: Qt Test runs the slots in order of declaration, and the refusal stored here
    // would keep later tests from getting an offer.
    void notNowStoresTheChoice()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Downloads/Q.AppImage"), "image");
        Installer installer(dir.filePath("Downloads/Q.AppImage"), dir.filePath("Applications"));
        installer.offerIfNeeded();
        QWidget* view = installer.window();
        QVERIFY(view);
        QTest::mouseClick(view, Qt::LeftButton, {}, qobject_cast<MoveView*>(view)->laterButton().center().toPoint());
        QVERIFY(!view->isVisible());
        Installer again(dir.filePath("Downloads/Q.AppImage"), dir.filePath("Applications"));
        again.offerIfNeeded();
        QCOMPARE(again.window(), nullptr);
    }
};

QTEST_MAIN(TestInstaller)
#include "tst_installer.moc"
