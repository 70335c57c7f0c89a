#include "App/MenuBarItem.h"
#include "Model/Config.h"
#include "Settings/Window/SettingsWindow.h"
#include "fakes/Render.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

#include <cmath>

namespace {

// The icon as a panel of `panel` colour shows it.
QImage onPanel(const QImage& icon, const QColor& panel)
{
    QImage shown(icon.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, icon);
    return shown;
}

// The pixels of `area` that stand well apart from the panel.
int apart(const QImage& shown, const QRect& area, const QColor& panel)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(shown.pixel(x, y)) - qGray(panel.rgb())) > 100)
                ++count;
    return count;
}

} // namespace

class TestMenuBarItem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void iconReadsOnLightAndDarkPanels_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QColor>("panel");
        for (const int side : {16, 22, 32, 64}) {
            QTest::addRow("%d on white", side) << side << QColor(Qt::white);
            QTest::addRow("%d on light grey", side) << side << QColor(0xf6, 0xf5, 0xf4);
            QTest::addRow("%d on dark grey", side) << side << QColor(0x30, 0x30, 0x30);
            QTest::addRow("%d on black", side) << side << QColor(Qt::black);
        }
    }
    // A tenth of the square at least must stand well apart from the panel, or the symbol is lost.
    void iconReadsOnLightAndDarkPanels()
    {
        QFETCH(int, side);
        QFETCH(QColor, panel);
        const QImage shown = onPanel(MenuBarItem::iconImage(side), panel);
        const int inked = apart(shown, shown.rect(), panel);
        QVERIFY2(inked * 10 >= side * side, qPrintable(QString("%1 of %2 pixels").arg(inked).arg(side * side)));
    }

    // A contact sheet for a person to look at: every size on the four panels. Every cell shows
    // its symbol, and nothing lands between the cells.
    void contactSheet()
    {
        const QList<QColor> panels{Qt::white, QColor(0xf6, 0xf5, 0xf4), QColor(0x30, 0x30, 0x30), Qt::black};
        QImage sheet(4 * 80, 4 * 80, QImage::Format_RGB32);
        QList<QRect> cells;
        QPainter painter(&sheet);
        for (int row = 0; row < panels.size(); ++row) {
            painter.fillRect(0, row * 80, sheet.width(), 80, panels[row]);
            int x = 8;
            for (const int side : {16, 22, 32, 64}) {
                cells.append(QRect(x, row * 80 + (80 - side) / 2, side, side));
                painter.drawImage(cells.last().topLeft(), MenuBarItem::iconImage(side));
                x += side + 12;
            }
        }
        painter.end();
        QVERIFY(!Render::savePng(sheet, "menuBarItem-icon").isEmpty());
        for (int row = 0; row < panels.size(); ++row) {
            const QRect band(0, row * 80, sheet.width(), 80);
            int inCells = 0;
            for (const QRect& cell : cells) {
                if (!band.contains(cell))
                    continue;
                const int inked = apart(sheet, cell, panels[row]);
                QVERIFY2(inked * 10 >= cell.width() * cell.height(),
                    qPrintable(QString("row %1, side %2: %3 pixels").arg(row).arg(cell.width()).arg(inked)));
                inCells += inked;
            }
            QCOMPARE(apart(sheet, band, panels[row]), inCells);
        }
    }

    // The menu shows Ctrl+, and Ctrl+Q: pressed where the settings window is active, each does
    // what its entry does, in a window opened after the tray icon was made and in one a second
    // launch opened before it (the icon waits for the islands and the bus). The item is made
    // once a process, so the window opened first comes first.
    void menuKeysWorkInTheSettingsWindow_data()
    {
        QTest::addColumn<bool>("windowFirst");
        QTest::addColumn<int>("key");
        QTest::newRow("window first, quit") << true << int(Qt::Key_Q);
        QTest::newRow("settings") << false << int(Qt::Key_Comma);
        QTest::newRow("quit") << false << int(Qt::Key_Q);
    }
    void menuKeysWorkInTheSettingsWindow()
    {
        QFETCH(bool, windowFirst);
        QFETCH(int, key);
        if (windowFirst)
            SettingsWindow::shared().show();
        MenuBarItem& item = MenuBarItem::shared();
        if (!item.item())
            item.install();
        if (!windowFirst)
            SettingsWindow::shared().show();
        QWidget* window = SettingsWindow::shared().window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QAction* action = nullptr;
        for (QAction* each : window->actions())
            if (each->shortcut() == QKeySequence(Qt::CTRL | Qt::Key(key)))
                action = each;
        QVERIFY(action);
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(window, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(triggered.size(), 1);
    }

    // The menu, made once at start, reads in the language chosen since.
    void menuFollowsTheLanguage()
    {
        MenuBarItem& item = MenuBarItem::shared();
        if (!item.item())
            item.install();
        const auto titles = [&item] {
            QStringList texts;
            for (const QAction* action : item.item()->contextMenu()->actions())
                if (!action->isSeparator())
                    texts.append(action->text());
            return texts;
        };
        Config::shared().setLanguage("en");
        QCOMPARE(titles(), (QStringList{"Settings…", "Quit Quillmere"}));
        Config::shared().setLanguage("ru");
        QCOMPARE(titles(), (QStringList{"Настройки…", "Выйти из Quillmere"}));
        Config::shared().setLanguage("en");
        QCOMPARE(titles(), (QStringList{"Settings…", "Quit Quillmere"}));
    }
};

QTEST_MAIN(TestMenuBarItem)
#include "tst_menuBarItem.moc"
