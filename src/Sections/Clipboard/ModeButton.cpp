/*
 * Draws a round button whose shape depends on two values, the mode and the count, both changed
 * through setState(). In list mode it is a bare 26-point circle; in cards mode a 30-point circle
 * stands above a caption. sizeHint() and paintEvent() work out the same heights separately, so a
 * change to the circle, the spacing or the font must be made for both.
 */
#include "Sections/Clipboard/ModeButton.h"

#include "Kit/Sign.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Slices.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double spacing = 6;

QFont captionFont() { return Font::inter(11, QFont::Medium); }

} // namespace

ModeButton::ModeButton(bool list, int more, std::function<void()> action, QWidget* parent)
    : ClipButton(0, parent), list_(list), more_(more)
{
    setAction(std::move(action));
    setState(list, more);
}

void ModeButton::setState(bool list, int more)
{
    list_ = list;
    more_ = more;
    setToolTip(list_ ? L("Show as cards", "Показать карточками")
                     : L("Show the whole history as a list with a search", "Показать всю историю списком с поиском"));
    // The hint depends on the mode and on the caption's width, so layouts have to ask for it
    // again.
    updateGeometry();
    update();
}

QString ModeButton::caption() const
{
    // With a count of 7 the caption is "7" above "more"; Russian puts the word first. Zero or less
    // gives the single word.
    if (more_ < 1)
        return L("list", "список");
    return appLanguage() == QLatin1String("ru") ? QStringLiteral("ещё\n%1").arg(more_) : QStringLiteral("%1\nmore").arg(more_);
}

QSize ModeButton::sizeHint() const
{
    if (list_)
        return QSize(26, 26);
    const QFontMetricsF metrics(captionFont());
    // Starts from the circle's side, so a short caption can't make the button narrower than its
    // circle.
    double width = 30;
    for (const QString& line : caption().split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    // Two lines are reserved even for the one-word caption, so the height stays the same whatever
    // the count.
    return QSize(int(std::ceil(width)), int(std::ceil(30 + spacing + 2 * metrics.height())));
}

void ModeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip().apply(painter, frame);
    const double side = list_ ? 26 : 30;
    const QFontMetricsF metrics(captionFont());
    const double total = list_ ? side : side + spacing + 2 * metrics.height();
    // Centres circle and caption as one block when the widget is taller than they need.
    const double top = (height() - total) / 2;
    const QRectF circle(frame.center().x() - side / 2, top, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.2 + 0.1 * hoverShare())));
    Slices::paint(painter, circle, Slices::roundRows, [&] { painter.drawEllipse(circle); });
    Sign::paint(painter, list_ ? Glyph::grid : Glyph::list, 13, circle, Qt::white);
    if (list_)
        return;
    painter.setFont(captionFont());
    painter.setPen(QColor::fromRgbF(1, 1, 1, float(0.6 + 0.3 * hoverShare())));
    painter.drawText(QRectF(0, circle.bottom() + spacing, width(), 2 * metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
        caption());
}
