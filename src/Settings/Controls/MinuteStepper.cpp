/*
 * Keeps a minute count within low and high and shows it beside two keys. A key's click runs step,
 * which passes the new number to setValue and then emits stepped. Calls to setValue from outside
 * refresh the label and keys without a signal, so an owner can load a value without hearing it
 * back.
 */
#include "Settings/Controls/MinuteStepper.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

// One half of the stepper: a faint rounded key with a symbol.
class StepKey final : public QToolButton {
public:
    StepKey(const QString& symbol, QWidget* parent) : QToolButton(parent), symbol_(symbol)
    {
        setFixedSize(24, 22);
        setCursor(Qt::PointingHandCursor);
        // Holding a key repeats its clicked signal, so the value keeps stepping until release or
        // the end of the range.
        setAutoRepeat(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The key paints itself entirely, so the disabled look has to be drawn here too.
        painter.setOpacity(isEnabled() ? 1 : 0.35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SettingsPalette::primary(isDown() ? 0.16 : 0.08));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        QRectF glyph(0, 0, 12, 12);
        glyph.moveCenter(QRectF(rect()).center());
        Symbols::paint(painter, symbol_, glyph, SettingsPalette::primary(0.85), {QFont::DemiBold});
    }

private:
    QString symbol_;
};

} // namespace

MinuteStepper::MinuteStepper(int low, int high, QWidget* parent)
    : QWidget(parent), low_(low), high_(high), value_(low)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    label_ = new QLabel(this);
    label_->setFont(SystemFont::of(12, QFont::Medium));
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With right alignment, this minimum keeps the keys from shifting as the number gains or loses
    // a digit, as long as the text fits in 54.
    label_->setMinimumWidth(54);
    down_ = new StepKey(QStringLiteral("minus"), this);
    up_ = new StepKey(QStringLiteral("plus"), this);
    row->addWidget(label_);
    row->addWidget(down_);
    row->addWidget(up_);
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    // Fills the label and disables the minus key from the start.
    setValue(low);
}

QString MinuteStepper::text() const { return QString::number(value_) + L(" min", " мин"); }

void MinuteStepper::setValue(int minutes)
{
    // Needs low_ no greater than high_. In a range of 5 to 60, a value of 70 becomes 60 and the
    // plus key is disabled.
    value_ = std::clamp(minutes, low_, high_);
    label_->setText(text());
    down_->setEnabled(value_ > low_);
    up_->setEnabled(value_ < high_);
}

void MinuteStepper::step(int by)
{
    const int next = std::clamp(value_ + by, low_, high_);
    // At the end of the range nothing changes, so nothing is reported.
    if (next == value_)
        return;
    // Set before the signal, so a slot that reads value() already sees the new number.
    setValue(next);
    Q_EMIT stepped(next);
}
