#include "Kit/StraightPaint.h"
#include "Platform/Linux/X11Reply.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

// A translucent window with a dark rounded card on it, as the island is.
class Card final : public QWidget {
public:
    Card()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        resize(120, 60);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.85f));
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 14, 14);
    }
};

// A translucent dot whose colour the test changes without telling Qt.
class Swatch final : public QWidget {
public:
    using QWidget::QWidget;
    QColor colour = QColor::fromRgbF(1, 1, 1, 0.7f);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

// What the X server holds for `window` now, read on Qt's own connection (so after everything
// drawn there before).
QImage serverPixels(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const QSize size = window->size() * window->devicePixelRatio();
    X11Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window->winId()), 0, 0, quint16(size.width()),
            quint16(size.height()), ~0u),
        nullptr));
    if (!reply || reply->depth != 32)
        return {};
    return QImage(xcb_get_image_data(reply.get()), size.width(), size.height(), QImage::Format_ARGB32_Premultiplied)
        .copy();
}

QImage drawn(QWidget* window)
{
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class TestStraightPaint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The swatch's new frame reaches the window exactly as Qt would have drawn the window, at
    // an odd place and at twice the scale, and nothing round it changes.
    void windowShowsTheNewFrame()
    {
        Card card;
        auto* swatch = new Swatch(&card);
        swatch->setGeometry(37, 11, 21, 17);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.devicePixelRatio(), 2.0);
        QTRY_COMPARE(serverPixels(&card), drawn(&card));
        const QImage before = serverPixels(&card);

        swatch->colour = QColor::fromRgbF(0.9f, 0.3f, 0.1f, 0.8f);
        QVERIFY(StraightPaint::show(swatch));
        const QImage after = serverPixels(&card);
        QCOMPARE(after, drawn(&card));
        QVERIFY(after != before);
    }
};

int main(int argc, char** argv)
{
    // Native pixels twice the logical ones, as on a high-density screen.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestStraightPaint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_straightPaint.moc"
