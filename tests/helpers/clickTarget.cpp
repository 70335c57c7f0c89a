// A plain window that reports each click and key: `clickTarget X Y W H`. Prints "ready" once
// its first picture is on the screen, "click X Y" (global position) for every button press and
// "key TEXT" for every key press that carries text.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class Target : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->globalPosition().toPoint();
        std::printf("click %d %d\n", at.x(), at.y());
        std::fflush(stdout);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->text().isEmpty())
            return;
        std::printf("key %s\n", qPrintable(event->text()));
        std::fflush(stdout);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        // The painted picture is flushed to the window after this returns.
        if (!painted_)
            QTimer::singleShot(0, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        painted_ = true;
    }

private:
    bool painted_ = false;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    Target target;
    target.setWindowFlags(Qt::FramelessWindowHint);
    target.setGeometry(QString(argv[1]).toInt(), QString(argv[2]).toInt(), QString(argv[3]).toInt(),
                       QString(argv[4]).toInt());
    target.setStyleSheet("background: #c03060");
    target.show();
    return app.exec();
}
