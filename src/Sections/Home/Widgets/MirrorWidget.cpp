/*
 * Switches between a turn-on button and the camera's picture, fading one into the other. Clicks,
 * hiding and destruction go through turnOn() and turnOff(), which hold and release the camera;
 * both then call follow(), as does a change of the camera. follow() sets the animation targets and
 * the spinner from the current state, and painting reads just the animated values, the on state
 * and the camera's latest frame.
 */
#include "Sections/Home/Widgets/MirrorWidget.h"

#include "Kit/PressedLook.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Motion/BoxBlur.h"
#include "Services/Camera.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The hover spring overshoots, and an opacity past 1 is no colour.
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(std::clamp(opacity, 0.0, 1.0))); }

} // namespace

MirrorWidget::MirrorWidget(Camera& camera, QWidget* parent) : QWidget(parent), camera_(camera)
{
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
    // A camera that already runs starts out sharp, with no unblurring to play.
    sharp_.snap(camera_.live() ? 1.0 : 0.0);
    connect(&camera_, &Camera::changed, this, &MirrorWidget::follow);
}

// A mirror destroyed while on must still give the camera back; turnOff() does nothing when it is
// already off.
MirrorWidget::~MirrorWidget() { turnOff(); }

QSize MirrorWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::mirror)), int(HomeLayout::widgetHeight));
}

QString MirrorWidget::buttonText() const { return buttonText(camera_.status()); }

QString MirrorWidget::buttonText(CameraSource::Permission status)
{
    switch (status) {
    // A camera that cannot be opened, or none at all: there is no settings page to send the
    // user to.
    case Camera::Permission::denied: return L("No access to the camera", "Нет доступа к камере");
    case Camera::Permission::restricted: return L("No camera", "Нет камеры");
    default: return L("Mirror", "Зеркало");
    }
}

double MirrorWidget::buttonTextSize() const { return camera_.status() == Camera::Permission::denied ? 9.5 : 12.5; }

// The face is centred vertically in the widget; painting and mouse handling share this rectangle,
// so clicks above or below it are not taken.
QRectF MirrorWidget::face() const { return QRectF(0, (height() - faceHeight) / 2, width(), faceHeight); }

void MirrorWidget::turnOn()
{
    if (camera_.status() == Camera::Permission::authorized) {
        // The state is set before acquire(), so a camera change reported from within that call
        // would already find the mirror on.
        on_ = true;
        camera_.acquire();
        follow();
        return;
    }
    // The answer comes later: by then the widget may be gone, or already on from another click,
    // and a second acquire would keep the camera running with no mirror shown.
    camera_.requestAccess([self = QPointer(this)] {
        // A widget hidden while the question was open has had its hide event already, so nothing
        // would turn the mirror off again if it came on now.
        if (!self || self->on_ || !self->isVisible())
            return;
        self->on_ = true;
        self->camera_.acquire();
        self->follow();
    });
}

void MirrorWidget::turnOff()
{
    // This check pairs each acquire() with one release(), though a click, hiding and the
    // destructor can all lead here in turn.
    if (!on_)
        return;
    on_ = false;
    camera_.release();
    follow();
}

// Brings the animations and the spinner in line with the mirror and the camera. It works from the
// present state and not from what changed, so calling it again with nothing new sets the same
// targets.
void MirrorWidget::follow()
{
    withAnimation(Curve::easeOut(0.25), [&] { shown_.set(on_ ? 1.0 : 0.0); });
    withAnimation(Curve::easeOut(0.4), [&] { sharp_.set(camera_.live() ? 1.0 : 0.0); });
    // The spinner runs only while a visible mirror waits for its first picture. The running()
    // check keeps further camera changes from starting it afresh in the middle of a turn.
    if (on_ && camera_.frame().isNull() && isVisible()) {
        if (!spinner_.running())
            spinner_.start();
    } else {
        spinner_.stop();
    }
    update();
}

void MirrorWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    turnOff();
}

void MirrorWidget::enterEvent(QEnterEvent*)
{
    withAnimation(Motion::pop, [&] { hover_.set(1.0); });
}

void MirrorWidget::leaveEvent(QEvent*)
{
    withAnimation(Motion::pop, [&] { hover_.set(0.0); });
}

void MirrorWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !face().contains(event->position()))
        return event->ignore();
    pressed_ = true;
    // The dip belongs to the button, so a press on the live picture does not start one.
    if (!on_)
        withAnimation(Motion::quick, [&] { dip_.set(PressedLook::pressedScale); });
}

void MirrorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_)
        return event->ignore();
    // The press ends and the dip is undone before the position is checked: letting go outside the
    // face cancels the click but must not leave the button shrunk.
    pressed_ = false;
    withAnimation(Motion::quick, [&] { dip_.set(1.0); });
    if (!face().contains(event->position()))
        return;
    if (on_)
        turnOff();
    else
        turnOn();
}

void MirrorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At a share of 0.25 the button is drawn at 0.75 and the picture at 0.25. After turning off,
    // the picture is still painted until the share is back at 0.
    const double share = shown_.value();
    if (share > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.06 * share));
        painter.drawRoundedRect(face(), corner, corner);
    }
    if (share < 1)
        paintButton(painter, 1 - share);
    if (on_ || share > 0)
        paintPicture(painter, share);
}

void MirrorWidget::paintButton(QPainter& painter, double opacity)
{
    const double hover = hover_.value();
    const QRectF inside = face().adjusted(6, 6, -6, -6);
    const QFont font = Font::inter(buttonTextSize(), QFont::DemiBold);
    const QString text = buttonText();
    // The 1000-high box just gives wrapped text room to be measured; the height that comes back,
    // with the symbol and a gap of 9, is centred as one block.
    const QRectF textBox = QFontMetricsF(font).boundingRect(QRectF(inside.left(), 0, inside.width(), 1000),
        Qt::AlignHCenter | Qt::TextWordWrap, text);
    const double side = Symbols::side(30);
    const double total = side + 9 + textBox.height();
    double y = inside.top() + (inside.height() - total) / 2;

    painter.save();
    painter.setOpacity(opacity);
    const double dip = dip_.value();
    const QPointF centre = inside.center();
    painter.translate(centre);
    painter.scale(dip, dip);
    painter.translate(-centre);
    const double grow = 1 + 0.1 * hover;
    // The symbol grows to 1.1 of its size about its own centre, half of the extra going above `y`.
    // `y` itself still advances by the plain side, so the text below does not move on hover.
    const QRectF symbol((width() - side * grow) / 2, y - side * (grow - 1) / 2, side * grow, side * grow);
    Symbols::paint(painter, QStringLiteral("web.camera"), symbol, Qt::white);
    y += side + 9;
    painter.setFont(font);
    painter.setPen(white(0.85 + 0.15 * hover));
    painter.drawText(QRectF(inside.left(), y, inside.width(), textBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
    painter.restore();
}

void MirrorWidget::paintPicture(QPainter& painter, double opacity)
{
    painter.save();
    painter.setOpacity(opacity);
    const QRectF area = face();
    const QImage& frame = camera_.frame();
    if (frame.isNull()) {
        // A small spinning arc until the first picture arrives.
        const double turn = std::fmod(spinner_.elapsed(), 1.0) * 360;
        QPen pen(white(0.7), 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF ring(area.center() - QPointF(8, 8), QSizeF(16, 16));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus makes the
        // arc turn clockwise. An elapsed() of 0.25 gives a turn of 90 and a start of -1440, and
        // the 270-degree span leaves a quarter open.
        painter.drawArc(ring, int(-turn * 16), 270 * 16);
        painter.restore();
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(area, corner, corner);
    painter.setClipPath(clip);
    // Fill the face, cropping what overflows.
    const double scale = std::max(area.width() / frame.width(), area.height() / frame.height());
    // A 640 x 480 frame on a 150 x 104 face takes the larger scale, 150 / 640, and becomes 150 x
    // 112.5, so 4.25 are cut off at the top and at the bottom.
    const QSizeF drawn(frame.width() * scale, frame.height() * scale);
    const QRectF target(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    // Halfway to sharp the radius is 5; from 0.995 on it is too small to matter and the frame is
    // drawn without the cost of a blur.
    const double blur = blurRadius * (1 - sharp_.value());
    if (blur > 0.05) {
        // The radius is in points of the drawn picture; the blur works on the picture's pixels.
        const QImage soft = BoxBlur::blurred(frame, blur / scale);
        painter.drawImage(target, soft);
    } else {
        painter.drawImage(target, frame);
    }
    painter.restore();
}
