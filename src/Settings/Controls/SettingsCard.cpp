/*
 * Stacks a header line over a body widget that holds the rows. The painting is split in two: the
 * card draws the body's shadow on itself, and CardBody then draws fill and edge over it, since a
 * parent paints before its children. addRow() appends to the body's layout, so rows appear in the
 * order of the calls.
 */
#include "Settings/Controls/SettingsCard.h"

#include "Kit/SmoothCorners.h"
#include "Settings/Controls/InfoDot.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The body paints its rounded fill and edge; the card paints the soft shadow under it.
class CardBody final : public QWidget {
public:
    explicit CardBody(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const QPainterPath shape = SmoothCorners::path(box, 16);
        painter.fillPath(shape, SettingsPalette::card());
        painter.setPen(QPen(SettingsPalette::primary(0.07), 1));
        // The edge runs half a pixel inside the fill, its radius reduced by the same half, so the
        // whole line fits in the widget.
        painter.drawPath(SmoothCorners::path(box.adjusted(0.5, 0.5, -0.5, -0.5), 15.5));
    }
};

} // namespace

SettingsCard::SettingsCard(const QString& title, const QString& note, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 0, 0);
    header->setSpacing(6);
    title_ = new QLabel(this);
    // Plain text, so that markup characters in a title show as typed.
    title_->setTextFormat(Qt::PlainText);
    title_->setText(title.toUpper());
    QFont font = SystemFont::of(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    title_->setFont(font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, SettingsPalette::secondary());
    title_->setPalette(palette);
    header->addWidget(title_);
    // Without a note no dot is made, and infoDot() returns null.
    if (!note.isEmpty()) {
        dot_ = new InfoDot(note, this);
        header->addWidget(dot_);
    }
    // Takes the spare width, keeping title and dot together on the left.
    header->addStretch(1);
    column->addLayout(header);

    body_ = new CardBody(this);
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(body_);
}

// The layout belongs to body_, so it makes the row a child of body_, drawn over the fill.
void SettingsCard::addRow(QWidget* row) { rows_->addWidget(row); }

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // geometry() is in the card's coordinates, which places the shadow under the body; the radius
    // of 16 must match CardBody's.
    shadow_.paint(painter, SmoothCorners::path(QRectF(body_->geometry()), 16), QColor(0, 0, 0, 10), 8, QPointF(0, 3));
}
