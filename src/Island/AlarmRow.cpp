/*
 * Paints a bell on a faint disc and two lines of text by hand, and leaves the two buttons to child
 * widgets. The mode given at construction fixes the wording for the life of the row. Resizing
 * places the buttons from the right edge, and painting then reads the start button's position to
 * know where the texts must end. The frame loop runs from show to hide, and its elapsed time sets
 * the bell's angle.
 */
#include "Island/AlarmRow.h"

#include "Kit/PillButton.h"
#include "Kit/SymbolButton.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Swing.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double padding = 14;
constexpr double spacing = 11;
constexpr double bell = 38;

QFont titleFont() { return Font::inter(13, QFont::Bold); }
QFont hintFont() { return Font::inter(11, QFont::Medium); }

} // namespace

AlarmRow::AlarmRow(Pomodoro::Mode ended, const QColor& orange, QWidget* parent)
    : QWidget(parent), ended_(ended), orange_(orange), texts_(texts(ended))
{
    setAttribute(Qt::WA_TranslucentBackground);
    start_ = new PillButton(texts_.start, Font::inter(11.5, QFont::Bold), 12, 28, [this] { Q_EMIT startRequested(); }, this);
    start_->setLook(Qt::black, orange_);
    close_ = new SymbolButton({QStringLiteral("xmark"), 9.5, QFont::ExtraBold, 0.8, 0.13}, 28, QString(),
        [this] { Q_EMIT closeRequested(); }, this);
}

// Every mode other than focus gets the break wording, so a mode added later would read as a break
// until it has a case here.
AlarmRow::Texts AlarmRow::texts(Pomodoro::Mode ended)
{
    if (ended == Pomodoro::Mode::focus)
        return {L("Focus is over", "Фокус завершён"), L("Time for a break", "Время отдохнуть"),
            L("Start break", "Начать перерыв")};
    return {L("Break is over", "Перерыв окончен"), L("Back to work", "Пора вернуться к делу"),
        L("Start focus", "Начать фокус")};
}

// Maps the swing linearly to degrees: 0 gives -14, 0.5 gives upright and 1 gives 14.
double AlarmRow::lean(double elapsed) { return -14 + 28 * Swing::at(elapsed, 0.16); }

void AlarmRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The close button comes first because the start button is measured from its left edge. In a
    // row 300 wide with a close button 28 wide, closeX is 258 and the start button ends at 247.
    const int closeX = int(width() - padding - close_->width());
    close_->move(closeX, (height() - close_->height()) / 2);
    start_->move(closeX - int(spacing) - start_->width(), (height() - start_->height()) / 2);
}

void AlarmRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(padding, (height() - bell) / 2, bell, bell);
    QColor faint = orange_;
    faint.setAlphaF(0.2f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    painter.drawEllipse(disc);
    // The bell rocks about its top centre.
    const double side = Symbols::side(15);
    const QRectF symbol(disc.center() - QPointF(side, side) / 2, QSizeF(side, side));
    // Saved so that only the bell turns; without the restore the texts below would be tilted too.
    painter.save();
    painter.translate(symbol.center().x(), symbol.top());
    painter.rotate(lean(loop_.elapsed()));
    painter.translate(-symbol.center().x(), -symbol.top());
    Symbols::paint(painter, QStringLiteral("bell.fill"), symbol, orange_, {QFont::Bold});
    painter.restore();

    const double left = disc.right() + spacing;
    // The texts stop at least 6 before the start button, with the row's spacing either side.
    const double right = start_->x() - spacing - 6 - spacing;
    // In a narrow row the start button can leave no room; the width then stays at 0 instead of
    // turning negative.
    const double width = std::max(0.0, right - left);
    const QFontMetricsF title(titleFont());
    const QFontMetricsF hint(hintFont());
    const double top = (height() - title.height() - 2 - hint.height()) / 2;
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left, top, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
        title.elidedText(texts_.title, Qt::ElideRight, width));
    painter.setFont(hintFont());
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.5f));
    painter.drawText(QRectF(left, top + title.height() + 2, width, hint.height()), Qt::AlignLeft | Qt::AlignVCenter,
        hint.elidedText(texts_.hint, Qt::ElideRight, width));
}

void AlarmRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loop_.start();
}

void AlarmRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    loop_.stop();
}
