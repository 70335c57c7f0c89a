#include "App/ActivationPolicy.h"
#include "Settings/SettingsWindow.h"

#include <QApplication>
#include <QtTest>

class TestSettingsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneWindowBuiltOnceAndPolicyFollowsIt()
    {
        auto& settings = SettingsWindow::shared();
        QCOMPARE(settings.window(), nullptr);
        settings.show();
        QWidget* window = settings.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->size(), QSize(940, 640));
        QCOMPARE(window->minimumSize(), QSize(820, 520));
        QCOMPARE(activationPolicy(), ActivationPolicy::regular);

        window->move(window->pos() + QPoint(37, 21));
        const QPoint moved = window->pos();
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(activationPolicy(), ActivationPolicy::accessory);

        settings.show();
        QCOMPARE(settings.window(), window);
        QCOMPARE(window->pos(), moved);
        QCOMPARE(activationPolicy(), ActivationPolicy::regular);
        settings.show();
        QCOMPARE(settings.window(), window);
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingsWindow.moc"
