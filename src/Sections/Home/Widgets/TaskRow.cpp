#include "Sections/Home/Widgets/TaskRow.h"

#include "Kit/PressedLook.h"
#include "Kit/SymbolButton.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Sections/Home/Widgets/TaskTimes.h"

#include <QAbstractButton>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int left = 8;
constexpr int right = 5;
constexpr int vertical = 5;
constexpr int spacing = 6;
constexpr int tickSide = 20;
constexpr int removeSide = 16;

QFont titleFont() { return Font::inter(11.5, QFont::DemiBold); }
QFont whenFont() { return Font::inter(8.5, QFont::Medium); }

// The title column's width: what the buttons leave, the remove button's place included so
// that the title does not reflow when the pointer comes.
double textWidth(int width) { return std::max(10, width - left - right - tickSide - removeSide - 2 * spacing); }

// The lines of `text` at `width`, two at most, the second cut off with an ellipsis; `cut` tells
// whether the second was.
QStringList laidOut(const QString& text, double width, bool& cut)
{
    QTextLayout layout(text, titleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    cut = false;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetricsF(titleFont()).elidedText(rest, Qt::ElideRight, width);
            cut = lines.last() != rest;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The title's lines at `width`, two at most, the second cut off with an ellipsis. Only a start
// of the title that two lines cannot show in full is laid out, longer ones as needed: a title of
// many thousands of characters costs what a short one does.
QStringList titleLines(const QString& title, double width)
{
    for (qsizetype reach = 256;; reach *= 8) {
        const bool whole = reach >= title.size();
        bool cut = false;
        const QStringList lines = laidOut(whole ? title : title.left(reach), width, cut);
        if (whole || cut)
            return lines;
    }
}

double titleLineHeight() { return std::ceil(QFontMetricsF(titleFont()).height()); }
double whenHeight() { return std::ceil(QFontMetricsF(whenFont()).height()); }

// The tick: a circle, filled with the row's colour once the task is done. When the task is
// ticked or unticked inside an animation the symbols swap: the old one shrinks and fades out,
// then the new one grows in.
class TickButton final : public QAbstractButton {
public:
    TickButton(const TaskRow* row, QWidget* parent) : QAbstractButton(parent), row_(row)
    {
        setFixedSize(tickSide, tickSide);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    void replace()
    {
        if (const auto& curve = Transaction::current()) {
            swap_.snap(0.0);
            swap_.set(1.0, *curve);
        }
    }

    double swap() const { return swap_.value(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(row_->shown());
        dip_.apply(painter, QRectF(rect()));
        const bool done = row_->item().done;
        const double swap = swap_.value();
        const double out = std::clamp(swap * 2, 0.0, 1.0);
        const double in = std::max(0.0, swap * 2 - 1);
        paintSymbol(painter, !done, 1 - out, 1 - 0.5 * out);
        paintSymbol(painter, done, in, 0.5 + 0.5 * in);
    }

private:
    void paintSymbol(QPainter& painter, bool done, double opacity, double scale)
    {
        if (opacity <= 0)
            return;
        painter.save();
        painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        const double side = Symbols::side(15);
        Symbols::paint(painter, done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle"),
            QRectF((width() - side) / 2, (height() - side) / 2, side, side),
            done ? Tasks::color(row_->item().color) : QColor::fromRgbF(1, 1, 1, 0.75f), {QFont::Medium});
        painter.restore();
    }

    const TaskRow* row_;
    PressedLook dip_{this};
    Animated<double> swap_{this, 1.0};
};

} // namespace

TaskRow::TaskRow(Tasks& tasks, const Tasks::Item& item, QWidget* parent)
    : QWidget(parent), tasks_(tasks), item_(item)
{
    setAttribute(Qt::WA_Hover);
    tick_ = new TickButton(this, this);
    connect(tick_, &QAbstractButton::clicked, this, [this] { tasks_.toggle(item_); });
    remove_ = new SymbolButton({QStringLiteral("xmark"), 7.5, QFont::Black, 0.7, 0.12}, removeSide,
        L("Remove", "Убрать"), [this] { tasks_.remove(item_); }, this);
    remove_->hide();
    // A row made inside an animation (a task just added) comes in along its curve.
    shown_.onChange([this] { tick_->update(); });
    shown_.set(1.0);
}

void TaskRow::setItem(const Tasks::Item& item)
{
    const bool ticked = item.done != item_.done;
    item_ = item;
    if (ticked)
        static_cast<TickButton*>(tick_)->replace();
    update();
    tick_->update();
}

int TaskRow::heightFor(const QString& title, int width) { return heightOf(titleLines(title, textWidth(width)).size()); }

int TaskRow::heightOf(qsizetype lines)
{
    const double column = double(std::max<qsizetype>(1, lines)) * titleLineHeight() + 2 + whenHeight() + 2 + 2.5;
    return int(std::ceil(std::max<double>(column, tickSide))) + 2 * vertical;
}

void TaskRow::resizeEvent(QResizeEvent*)
{
    const int middle = height() / 2;
    tick_->move(width() - right - tickSide, middle - tickSide / 2);
    remove_->move(tick_->x() - spacing - removeSide, middle - removeSide / 2);
}

void TaskRow::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void TaskRow::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void TaskRow::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    remove_->setVisible(hovered);
    withAnimation(Motion::quick, [&] { hover_.set(hovered ? 1.0 : 0.0); });
}

void TaskRow::paintEvent(QPaintEvent*)
{
    const QDateTime now = Clock::now();
    const QColor accent = Tasks::color(item_.color);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double shown = shown_.value();
    const QPointF centre = QRectF(rect()).center();
    painter.setOpacity(std::clamp(shown, 0.0, 1.0));
    painter.translate(centre);
    painter.scale(0.9 + 0.1 * shown, 0.9 + 0.1 * shown);
    painter.translate(-centre);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.05 + 0.04 * hover_.value())));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
    QColor rim = accent;
    rim.setAlphaF(item_.done ? 0.12f : 0.4f);
    painter.setPen(QPen(rim, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 8.5, 8.5);

    const double width = textWidth(this->width());
    const QStringList lines = titleLines(item_.title, width);
    const double lineHeight = titleLineHeight();
    const double column = lines.size() * lineHeight + 2 + whenHeight() + 2 + 2.5;
    double y = (height() - column) / 2;
    painter.setFont(titleFont());
    const QColor titleColor = QColor::fromRgbF(1, 1, 1, item_.done ? 0.45f : 0.95f);
    const QFontMetricsF metrics(titleFont());
    for (const QString& line : lines) {
        // Titles are the user's own text: drawn as it is, never read as markup.
        painter.setPen(titleColor);
        const QRectF lineBox(left, y, width, lineHeight);
        painter.drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        if (item_.done) {
            const double strike = y + lineHeight / 2;
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.7f), 1));
            painter.drawLine(QPointF(left, strike), QPointF(left + metrics.horizontalAdvance(line), strike));
        }
        y += lineHeight;
    }
    y += 2;
    painter.setFont(whenFont());
    painter.setPen(TaskTimes::overdue(item_, now) ? QColor::fromRgbF(1, 0.4f, 0.4f) : QColor::fromRgbF(1, 1, 1, 0.4f));
    painter.drawText(QRectF(left, y, width, whenHeight()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        TaskTimes::when(item_, now, appLanguage()));
    y += whenHeight() + 2;
    QColor bar = accent;
    bar.setAlphaF(item_.done ? 0.4f : 1.0f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    painter.drawRoundedRect(QRectF(left, y, 34, 2.5), 1.25, 1.25);
}
