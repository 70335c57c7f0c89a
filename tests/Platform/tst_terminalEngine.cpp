#include "Platform/TerminalEngine.h"

#include <QtTest>

// The engine on its own: modes it keeps for the view, and what it writes back for the child.
class TestTerminalEngine : public QObject {
    Q_OBJECT
private:
    struct Rig {
        std::unique_ptr<TerminalEngine> engine = TerminalEngine::create(3, 20);
        QByteArray output;
        QList<TerminalEngine::MouseMode> mouseModes;

        Rig()
        {
            TerminalEngine::Handlers handlers;
            handlers.output = [this](const char* bytes, size_t length) { output.append(bytes, qsizetype(length)); };
            handlers.mouseModeChanged = [this](TerminalEngine::MouseMode mode) { mouseModes += mode; };
            engine->setHandlers(std::move(handlers));
        }
        void feed(const QByteArray& bytes) { engine->feed(bytes.constData(), size_t(bytes.size())); }
    };

private Q_SLOTS:
    void modes_data()
    {
        using Shape = TerminalEngine::CursorShape;
        using Mouse = TerminalEngine::MouseMode;
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("cursorVisible");
        QTest::addColumn<Shape>("cursorShape");
        QTest::addColumn<bool>("altScreen");
        QTest::addColumn<bool>("reverseScreen");
        QTest::addColumn<Mouse>("mouseMode");

        QTest::newRow("fresh") << QByteArray() << true << Shape::block << false << false << Mouse::none;
        QTest::newRow("hidden cursor") << QByteArray("\e[?25l") << false << Shape::block << false << false
                                       << Mouse::none;
        QTest::newRow("underline cursor") << QByteArray("\e[4 q") << true << Shape::underline << false << false
                                          << Mouse::none;
        QTest::newRow("bar cursor") << QByteArray("\e[6 q") << true << Shape::barLeft << false << false
                                    << Mouse::none;
        QTest::newRow("block cursor again") << QByteArray("\e[6 q\e[2 q") << true << Shape::block << false << false
                                            << Mouse::none;
        QTest::newRow("alternate screen") << QByteArray("\e[?1049h") << true << Shape::block << true << false
                                          << Mouse::none;
        QTest::newRow("reverse video") << QByteArray("\e[?5h") << true << Shape::block << false << true
                                       << Mouse::none;
        QTest::newRow("click reports") << QByteArray("\e[?1000h") << true << Shape::block << false << false
                                       << Mouse::click;
        QTest::newRow("drag reports") << QByteArray("\e[?1002h") << true << Shape::block << false << false
                                      << Mouse::drag;
        QTest::newRow("move reports") << QByteArray("\e[?1003h") << true << Shape::block << false << false
                                      << Mouse::move;
        QTest::newRow("reports off") << QByteArray("\e[?1003h\e[?1003l") << true << Shape::block << false << false
                                     << Mouse::none;
    }
    void modes()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, cursorVisible);
        QFETCH(TerminalEngine::CursorShape, cursorShape);
        QFETCH(bool, altScreen);
        QFETCH(bool, reverseScreen);
        QFETCH(TerminalEngine::MouseMode, mouseMode);

        Rig rig;
        rig.feed(input);
        const TerminalEngine& engine = *rig.engine;
        QCOMPARE(engine.cursorVisible(), cursorVisible);
        QCOMPARE(engine.cursorShape(), cursorShape);
        QCOMPARE(engine.altScreen(), altScreen);
        QCOMPARE(engine.reverseScreen(), reverseScreen);
        QCOMPARE(engine.mouseMode(), mouseMode);
        if (mouseMode != TerminalEngine::MouseMode::none)
            QCOMPARE(rig.mouseModes.value(rig.mouseModes.size() - 1), mouseMode);

        // Whatever was set, a reset gives a fresh terminal back.
        rig.engine->reset();
        QVERIFY(engine.cursorVisible());
        QCOMPARE(engine.cursorShape(), TerminalEngine::CursorShape::block);
        QVERIFY(!engine.altScreen());
        QVERIFY(!engine.reverseScreen());
        QCOMPARE(engine.mouseMode(), TerminalEngine::MouseMode::none);
    }

    void lineSizes_data()
    {
        using Half = TerminalEngine::LineSize::Half;
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("doubleWidth");
        QTest::addColumn<Half>("doubleHeight");
        QTest::newRow("normal") << QByteArray("x") << 0 << false << Half::whole;
        QTest::newRow("double width") << QByteArray("\e#6x") << 0 << true << Half::whole;
        QTest::newRow("top half") << QByteArray("\e#3x") << 0 << true << Half::top;
        QTest::newRow("bottom half") << QByteArray("\e#4x") << 0 << true << Half::bottom;
        QTest::newRow("only its own line") << QByteArray("\e#6x\r\ny") << 1 << false << Half::whole;
        QTest::newRow("kept in the scroll-back") << QByteArray("\e#6x\r\n\n\n") << -1 << true << Half::whole;
    }
    void lineSizes()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, line);
        QFETCH(bool, doubleWidth);
        QFETCH(TerminalEngine::LineSize::Half, doubleHeight);
        Rig rig;
        rig.feed(input);
        const TerminalEngine::LineSize size = rig.engine->lineSize(line);
        QCOMPARE(size.doubleWidth, doubleWidth);
        QCOMPARE(size.doubleHeight, doubleHeight);
    }

    // What the view hands on besides typed text, as the child receives it.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("cursor position report") << QByteArray("\e[2;5H") << "ask position" << QByteArray("\e[2;5R");
        QTest::newRow("focus not asked") << QByteArray() << "focus in" << QByteArray();
        QTest::newRow("focus in") << QByteArray("\e[?1004h") << "focus in" << QByteArray("\e[I");
        QTest::newRow("focus out") << QByteArray("\e[?1004h") << "focus out" << QByteArray("\e[O");
        QTest::newRow("wheel up") << QByteArray("\e[?1000h\e[?1006h") << "wheel up" << QByteArray("\e[<64;3;2M");
        QTest::newRow("wheel down, control") << QByteArray("\e[?1000h\e[?1006h") << "wheel down control"
                                             << QByteArray("\e[<81;3;2M");
        QTest::newRow("motion while dragging") << QByteArray("\e[?1002h\e[?1006h") << "drag"
                                               << QByteArray("\e[<0;1;1M\e[<32;3;2M");
        QTest::newRow("motion not asked") << QByteArray("\e[?1000h\e[?1006h") << "move" << QByteArray();
        QTest::newRow("alt character") << QByteArray() << "alt a" << QByteArray("\ea");
        QTest::newRow("letter is not a key") << QByteArray() << "key a" << QByteArray();
    }
    void answers()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, action);
        QFETCH(QByteArray, output);
        Rig rig;
        rig.feed(mode);
        rig.output.clear();
        TerminalEngine& engine = *rig.engine;
        if (action == "ask position") {
            rig.feed("\e[6n");
        } else if (action == "focus in") {
            engine.focusIn();
        } else if (action == "focus out") {
            engine.focusOut();
        } else if (action.startsWith("wheel")) {
            engine.mouseMove(1, 2, Qt::NoModifier);
            engine.mouseButton(action.contains("up") ? 4 : 5, true,
                action.contains("control") ? Qt::ControlModifier : Qt::NoModifier);
        } else if (action == "drag") {
            engine.mouseButton(1, true, Qt::NoModifier);
            engine.mouseMove(1, 2, Qt::NoModifier);
        } else if (action == "move") {
            engine.mouseMove(1, 2, Qt::NoModifier);
        } else if (action == "alt a") {
            engine.character('a', Qt::AltModifier);
        } else if (action == "key a") {
            QVERIFY(!engine.key(Qt::Key_A, Qt::NoModifier));
        }
        QCOMPARE(rig.output, output);
    }
};

QTEST_GUILESS_MAIN(TestTerminalEngine)
#include "tst_terminalEngine.moc"
