// A small window that starts a drag when pressed and moved: `dragSource ITEM X Y [answers]`,
// where ITEM is a file, a web link, "text:" and the words to drag, "picture:" and the name of a
// picture dragged as a browser does, with a web link to it, or "list:" and a file that names the
// files to drag, one a line (a path, or a file URL for a path that is no UTF-8).
// Prints "ready" once its first picture is on the screen, "dragging" when the drag has begun
// and "dropped N" when it ends (N: the action taken). With "answers", it also prints, in the
// order the drag takes them in, "moved X Y" for each move of the pointer during the drag and
// "status 1" or "status 0" for each answer a window under the drag gives to one of its
// positions: whether it would take the drop there.
#include "helpers/XcbPeer.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Tells of each answer to the drag's positions; the drag takes it in right after this filter.
class Answers final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type == status())
            say(client->data.data32[1] & 1 ? "status 1" : "status 0");
        return false;
    }

private:
    static xcb_atom_t status()
    {
        static const xcb_atom_t atom
            = internAtom(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(), "XdndStatus");
        return atom;
    }
};

// Installed once the drag has begun, so that it sees each move before the drag does.
class Moves final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            say(QByteArray("moved " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y())).constData());
        }
        return false;
    }
};

} // namespace

class Source : public QWidget {
public:
    Source(QString file, bool answers) : file_(std::move(file)), answers_(answers) {}

protected:
    void mousePressEvent(QMouseEvent*) override { pressed_ = true; }
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (!pressed_)
            return;
        pressed_ = false;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        if (file_.startsWith("text:")) {
            mime->setText(file_.mid(5));
        } else if (file_.startsWith("picture:")) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::red);
            mime->setImageData(picture);
            mime->setUrls({QUrl("https://example.org/pictures/" + file_.mid(8))});
        } else if (file_.startsWith("list:")) {
            QFile list(file_.mid(5));
            list.open(QIODevice::ReadOnly);
            QList<QUrl> files;
            // A line that is a file URL already keeps its bytes: a path that is no UTF-8 has no
            // faithful text.
            for (const QByteArray& line : list.readAll().split('\n'))
                if (!line.isEmpty())
                    files.append(line.startsWith("file://") ? QUrl::fromEncoded(line)
                                                            : QUrl::fromLocalFile(QString::fromLocal8Bit(line)));
            mime->setUrls(files);
        } else {
            mime->setUrls({QUrl::fromUserInput(file_)});
        }
        drag->setMimeData(mime);
        // Runs inside the drag's own loop, once the drag has taken the pointer.
        QTimer::singleShot(0, [this] {
            if (answers_)
                qApp->installEventFilter(&moves_);
            say("dragging");
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("dropped %d\n", int(action));
        std::fflush(stdout);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!painted_)
            QTimer::singleShot(0, [] { say("ready"); });
        painted_ = true;
    }

private:
    QString file_;
    bool answers_;
    Moves moves_;
    bool pressed_ = false;
    bool painted_ = false;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const bool answering = argc > 4 && QByteArray(argv[4]) == "answers";
    Answers answers;
    if (answering)
        app.installNativeEventFilter(&answers);
    Source source(QString::fromLocal8Bit(argv[1]), answering);
    source.setWindowFlags(Qt::FramelessWindowHint);
    source.setGeometry(QString(argv[2]).toInt(), QString(argv[3]).toInt(), 120, 80);
    source.setStyleSheet("background: #3060c0");
    source.show();
    return app.exec();
}
