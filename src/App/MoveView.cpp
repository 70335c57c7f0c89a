/*
 * Draws a fixed 480 × 300 window that offers to move the program, and turns left presses into
 * laterPressed, movePressed or a drag of the window. layout() works out the rectangles from the
 * window size and the fonts, and both painting and hit testing ask it, so what is drawn is what
 * can be pressed. Showing the widget starts a timer whose ticks repaint it, and paintEvent reads
 * the clock to place the moving parts. A press on Move sets busy_, which then stays set, and
 * setProgress fills that button.
 */
#include "App/MoveView.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Motion/Swing.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// One period in seconds for the icon and the chevrons alike, so that they keep step with each
// other.
constexpr double period = 0.9;

// Sizes are in pixels, not points, so that the text heights measured in layout() share the units
// of the fixed window. Fractions are rounded, since a font takes whole pixels only.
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

// The corner radius of 10 is repeated by the clip path of the progress band in paintEvent; change
// both together, or the band no longer follows the button's corners.
void paintButton(QPainter& painter, const QRectF& frame, const QColor& fill, const QColor& ink, const QFont& font, const QString& text)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 10, 10);
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(frame, Qt::AlignCenter, text);
}

// The chevron's ink inside its square: the gaps of the row are measured from the ink, as the
// system's symbols hug theirs.
struct Ink {
    double left = 0;
    double width = 0;
};

// Both the measurement in chevronInk() and the squares drawn by layout() use this side, which is
// why the measured ink holds for the drawn chevrons.
const double chevronSide = Symbols::side(15);

// Paints the chevron once into an enlarged image and finds the leftmost and rightmost columns with
// more than half opaque pixels. The result is kept, because layout() asks for it on every frame
// and every hit test.
Ink chevronInk()
{
    static const Ink ink = [] {
        // Measured at four times the size, to a quarter of a pixel.
        constexpr int scale = 4;
        const int side = int(std::ceil(chevronSide * scale));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            Symbols::paint(painter, "chevron.right", QRectF(0, 0, side, side), Qt::black, {QFont::Bold});
        }
        // Starting values that the first inked pixel replaces; if none is found, right stays below
        // left and the whole square counts as ink.
        int left = side;
        int right = -1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (right < left)
            return Ink{0, chevronSide};
        // Both end columns count, hence the + 1: ink from column 6 to column 21 is 16 columns, so
        // it starts at 1.5 and is 4 wide.
        return Ink{double(left) / scale, double(right - left + 1) / scale};
    }();
    return ink;
}

} // namespace

MoveView::MoveView(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setFixedSize(480, 300);
    frames_.setInterval(16);
    // About 60 repaints a second while the timer runs; qOverload<>() picks the update() without
    // arguments among its overloads.
    connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// The stack of the offer from the bottom up, so that the buttons keep their margin and the
// free height goes between the notch and the row, as in a stack with a flexible space.
MoveView::Layout MoveView::layout() const
{
    Layout result;
    const double w = width();
    // The bottom margin is 24 and the buttons are 34 high, so they start at 242 of 300. The pair
    // is 290 wide with its gap, so it starts at 95 of 480.
    const double buttonsTop = height() - 24 - 34;
    const double buttonsLeft = (w - (130 + 10 + 150)) / 2;
    result.later = QRectF(buttonsLeft, buttonsTop, 130, 34);
    result.move = QRectF(buttonsLeft + 130 + 10, buttonsTop, 150, 34);
    const double explanationHeight = QFontMetricsF(systemFont(12, QFont::Normal)).height();
    result.explanation = QRectF(0, buttonsTop - 20 - explanationHeight, w, explanationHeight);
    const double titleHeight = QFontMetricsF(systemFont(17, QFont::DemiBold)).height();
    result.title = QRectF(0, result.explanation.top() - 4 - titleHeight, w, titleHeight);

    const Ink ink = chevronInk();
    // Three inks with gaps of 5 between them. With an ink 8 wide this is 34, the row is 278 wide
    // and it starts at 101. Each square below is shifted left by ink.left, so that the ink, not
    // the empty edge of the square, begins at the gap.
    const double chevrons = 3 * ink.width + 2 * 5;
    const double rowWidth = 96 + 26 + chevrons + 26 + 96;
    const double rowLeft = (w - rowWidth) / 2;
    const double rowTop = result.title.top() - 18 - 96;
    result.icon = QRectF(rowLeft, rowTop, 96, 96);
    for (int i = 0; i < 3; ++i)
        result.chevrons[i] = QRectF(rowLeft + 96 + 26 + i * (ink.width + 5) - ink.left, rowTop + 48 - chevronSide / 2,
                                    chevronSide, chevronSide);
    result.folder = QRectF(rowLeft + rowWidth - 96, rowTop, 96, 96);
    return result;
}

// Clamps the share to 0 to 1, so the band can't run past the button, and repaints the button
// alone. The aligned rectangle grows outwards to whole pixels, so no edge is left stale.
void MoveView::setProgress(double share)
{
    progress_ = std::clamp(share, 0.0, 1.0);
    update(moveButton().toAlignedRect());
}

QRectF MoveView::laterButton() const { return layout().later; }
QRectF MoveView::moveButton() const { return layout().move; }

void MoveView::showEvent(QShowEvent*)
{
    // Restarted on each show, so the movement begins from its start again instead of jumping to
    // where the time has got to.
    clock_.start();
    frames_.start();
}

// No frames are asked for while nothing can be seen; showEvent starts them again.
void MoveView::hideEvent(QHideEvent*) { frames_.stop(); }

void MoveView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (laterButton().contains(event->position())) {
        Q_EMIT laterPressed();
    } else if (moveButton().contains(event->position())) {
        // While busy a second press on Move is swallowed, so movePressed goes out once. Not now
        // still answers.
        if (busy_)
            return;
        busy_ = true;
        update();
        Q_EMIT movePressed();
    } else if (windowHandle()) {
        // A press anywhere else hands the drag to the window system. The handle is null until the
        // native window exists, hence the test before it.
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
    // The box starts 13 above the window, which hides its rounded upper corners: what shows is a
    // notch 120 wide and 26 high, square at the top and rounded below.
    const QRectF notchBox(width() / 2.0 - 60, -13, 120, 39);
    notch.addRoundedRect(notchBox, 13, 13);
    painter.fillPath(notch, Qt::black);

    const Layout at = layout();
    // A painting asked for before the first show finds the clock not started, and its elapsed time
    // would be meaningless, so the parts are drawn for second 0.
    const double seconds = clock_.isValid() ? clock_.elapsed() / 1000.0 : 0;
    paintAppIcon(painter, at.icon.translated(14 * Swing::at(seconds, period), 0));
    for (int i = 0; i < 3; ++i) {
        // Each chevron runs 0.18 s behind the one on its left, so the wave travels towards the
        // folder. The alpha goes from 0.18 at a lit of 0 to 0.75 at 1.
        const double lit = Swing::at(seconds - i * 0.18, period);
        QColor ink = Qt::black;
        ink.setAlphaF(0.18 + (0.75 - 0.18) * lit);
        Symbols::paint(painter, "chevron.right", at.chevrons[i], ink, {QFont::Bold});
    }
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    folder.paint(&painter, at.folder.toRect());

    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.88));
    painter.setFont(systemFont(17, QFont::DemiBold));
    painter.drawText(at.title, Qt::AlignHCenter | Qt::AlignTop,
                     L("Move Quillmere to Applications", "Переместите Quillmere в «Программы»"));
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.5));
    painter.setFont(systemFont(12, QFont::Normal));
    painter.drawText(at.explanation, Qt::AlignHCenter | Qt::AlignTop,
                     L("So it stays in place and opens at login.", "Так он останется на месте и сможет запускаться при входе."));

    paintButton(painter, at.later, QColor::fromRgbF(0, 0, 0, 0.07), QColor::fromRgbF(0, 0, 0, 0.7),
                systemFont(13, QFont::Medium), L("Not now", "Не сейчас"));
    paintButton(painter, at.move, Qt::black, Qt::white, systemFont(13, QFont::DemiBold),
                busy_ ? L("Moving… %1%", "Перемещаю… %1%").arg(int(std::lround(progress_ * 100)))
                      : L("Move", "Переместить"));
    if (busy_ && progress_ > 0) {
        // The part copied, a lighter band under the label's ink.
        QPainterPath button;
        // The clip keeps the band inside the rounded corners. At a progress of 0.5 the band covers
        // 75 of the button's 150 pixels.
        button.addRoundedRect(at.move, 10, 10);
        painter.setClipPath(button);
        painter.fillRect(QRectF(at.move.topLeft(), QSizeF(at.move.width() * progress_, at.move.height())),
                         QColor::fromRgbF(1, 1, 1, 0.22));
        painter.setClipping(false);
    }
}
