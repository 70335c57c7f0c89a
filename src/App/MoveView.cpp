#include "App/MoveView.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Motion/Swing.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWindow>

#include <cmath>

namespace {

constexpr double period = 0.9;

QFont systemFont(double pixels, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

// The program's icon: a dark tile with the island at its top edge.
void paintAppIcon(QPainter& painter, const QRectF& box)
{
    QLinearGradient tile(box.topLeft(), box.bottomLeft());
    tile.setColorAt(0, QColor(58, 62, 74));
    tile.setColorAt(1, QColor(18, 19, 24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(box.adjusted(4, 4, -4, -4), 20, 20);
    const QRectF island(box.center().x() - 26, box.top() + 14, 52, 15);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(island, 7.5, 7.5);
}

void paintButton(QPainter& painter, const QRectF& frame, const QColor& fill, const QColor& ink, const QFont& font, const QString& text)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 10, 10);
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(frame, Qt::AlignCenter, text);
}

} // namespace

MoveView::MoveView(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setFixedSize(480, 300);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QRectF MoveView::laterButton() const { return QRectF(width() / 2.0 - 5 - 130, height() - 24 - 34, 130, 34); }
QRectF MoveView::moveButton() const { return QRectF(width() / 2.0 + 5, height() - 24 - 34, 150, 34); }

void MoveView::showEvent(QShowEvent*)
{
    clock_.start();
    frames_.start();
}

void MoveView::hideEvent(QHideEvent*) { frames_.stop(); }

void MoveView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (laterButton().contains(event->position())) {
        Q_EMIT laterPressed();
    } else if (moveButton().contains(event->position())) {
        if (busy_)
            return;
        busy_ = true;
        update();
        Q_EMIT movePressed();
    } else if (windowHandle()) {
        windowHandle()->startSystemMove();
    }
}

void MoveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, Qt::white);
    background.setColorAt(1, QColor::fromRgbF(0.94, 0.94, 0.94));
    painter.fillRect(rect(), background);

    QPainterPath notch;
    const QRectF notchBox(width() / 2.0 - 60, -13, 120, 39);
    notch.addRoundedRect(notchBox, 13, 13);
    painter.fillPath(notch, Qt::black);

    const double seconds = clock_.isValid() ? clock_.elapsed() / 1000.0 : 0;
    const double slide = Swing::at(seconds, period);
    const double rowWidth = 96 + 26 + 3 * 12 + 2 * 5 + 26 + 96;
    const double rowLeft = (width() - rowWidth) / 2;
    const double rowTop = 58;
    paintAppIcon(painter, QRectF(rowLeft + 14 * slide, rowTop, 96, 96));
    for (int i = 0; i < 3; ++i) {
        const double lit = Swing::at(seconds - i * 0.18, period);
        QColor ink = Qt::black;
        ink.setAlphaF(0.18 + (0.75 - 0.18) * lit);
        Symbols::paint(painter, "chevron.right", QRectF(rowLeft + 96 + 20 + i * 15, rowTop + 48 - 12, 24, 24), ink, {QFont::Bold});
    }
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    folder.paint(&painter, QRect(int(rowLeft + rowWidth - 96), int(rowTop), 96, 96));

    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.88));
    painter.setFont(systemFont(17, QFont::DemiBold));
    painter.drawText(QRectF(0, rowTop + 96 + 18, width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                     L("Move Quillmere to Applications", "Переместите Quillmere в «Программы»"));
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.5));
    painter.setFont(systemFont(12, QFont::Normal));
    painter.drawText(QRectF(0, rowTop + 96 + 18 + 26, width(), 18), Qt::AlignHCenter | Qt::AlignTop,
                     L("So it stays in place and opens at login.", "Так он останется на месте и сможет запускаться при входе."));

    paintButton(painter, laterButton(), QColor::fromRgbF(0, 0, 0, 0.07), QColor::fromRgbF(0, 0, 0, 0.7),
                systemFont(13, QFont::Medium), L("Not now", "Не сейчас"));
    paintButton(painter, moveButton(), Qt::black, Qt::white, systemFont(13, QFont::DemiBold),
                busy_ ? L("Moving…", "Перемещаю…") : L("Move", "Переместить"));
}
