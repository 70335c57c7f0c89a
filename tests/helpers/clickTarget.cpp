// A plain window that reports each click: `clickTarget X Y W H`. Prints "ready" once shown and
// "click X Y" (global position) for every button press.
#include <QApplication>
#include <QMouseEvent>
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
    void showEvent(QShowEvent*) override
    {
        std::printf("ready\n");
        std::fflush(stdout);
    }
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
