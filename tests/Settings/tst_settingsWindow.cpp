/*
 * Checks that the shared settings window is built on the first show, outlives a close, and comes
 * back as the same widget in the same place. The steps form one sequence on a single shared
 * object, so their order matters.
 */
#include "Settings/Window/SettingsWindow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class TestSettingsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneWindowBuiltOnceAndTellsWhenItShows()
    {
        auto& settings = SettingsWindow::shared();
        QSignalSpy visible(&settings, &SettingsWindow::visibleChanged);
        // Holds only before the first show() in this process.
        QCOMPARE(settings.window(), nullptr);
        settings.show();
        QWidget* window = settings.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->size(), QSize(940, 640));
        QCOMPARE(window->minimumSize(), QSize(820, 520));
        QCOMPARE(visible.size(), 1);
        // Taking the signal out empties the spy, so each later count of 1 covers just the latest
        // step.
        QCOMPARE(visible.takeFirst().at(0).toBool(), true);

        window->move(window->pos() + QPoint(37, 21));
        const QPoint moved = window->pos();
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(visible.size(), 1);
        QCOMPARE(visible.takeFirst().at(0).toBool(), false);

        settings.show();
        QCOMPARE(settings.window(), window);
        QCOMPARE(window->pos(), moved);
        QCOMPARE(visible.size(), 1);
        QCOMPARE(visible.takeFirst().at(0).toBool(), true);
        settings.show();
        QCOMPARE(settings.window(), window);
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingsWindow.moc"
