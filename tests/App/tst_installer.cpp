#include "App/Installer.h"
#include "App/MoveView.h"
#include "Platform/Defaults.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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

        QCOMPARE(Installer::copyInto(dir.filePath("Downloads/missing.AppImage"), applications), std::nullopt);
        QCOMPARE(readFile(target), QByteArray("old"));

        QCOMPARE(Installer::copyInto(dir.filePath("Downloads/new.AppImage"), applications), target);
        QCOMPARE(readFile(target), QByteArray("new image"));
        QVERIFY(QFileInfo(target).isExecutable());
        QCOMPARE(QDir(applications).entryList(QDir::Files | QDir::Hidden), QStringList{"Quillmere.AppImage"});
    }

    void failedLaunchShowsAlertAndKeepsRunning()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Downloads/Q.AppImage"), "image");
        Installer installer(dir.filePath("Downloads/Q.AppImage"), dir.filePath("Applications"));
        installer.offerIfNeeded();
        auto* view = qobject_cast<MoveView*>(installer.window());
        QVERIFY(view && view->isVisible());
        QStringList launched;
        installer.launch = [&](const QString& program) { launched.append(program); return false; };
        QSignalSpy failed(&installer, &Installer::moveFailed);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->moveButton().center().toPoint());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(launched, QStringList{dir.filePath("Applications/Quillmere.AppImage")});
        QVERIFY(view->busy());
        QVERIFY(view->isVisible());
        QVERIFY(view->findChild<QMessageBox*>());
        // A second press while busy does nothing.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->moveButton().center().toPoint());
        QCOMPARE(failed.count(), 1);
    }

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
