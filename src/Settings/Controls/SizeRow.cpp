/*
 * Binds a slider and a value tag to a getter and a setter. A drag sends the slider's value to the
 * setter; refresh() reads the getter and updates both parts. Since setRealValue() is silent, a
 * refresh does not call the setter again.
 */
#include "Settings/Controls/SizeRow.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsSlider.h"
#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

// The value on a capsule: tinted with the accent colour when not 0, grey at 0.
class ValueTag final : public QLabel {
public:
    explicit ValueTag(QWidget* parent) : QLabel(parent)
    {
        setFixedSize(96, 22);
        setAlignment(Qt::AlignCenter);
        QFont font = SystemFont::of(11, QFont::DemiBold);
        setFont(font);
    }
    void showValue(double value)
    {
        // Truncated just as in SizeRow::text(), so colour and wording agree: 0.9 counts as
        // standard.
        standard_ = std::trunc(value) == 0;
        setText(SizeRow::text(value));
        TextLabel::tint(this, standard_ ? SettingsPalette::secondary() : SettingsPalette::accent());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = standard_ ? SettingsPalette::primary(0.07) : SettingsPalette::accent();
        if (!standard_)
            fill.setAlphaF(0.15f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // QLabel opens its own painter on this widget to draw the text, so this one has to end
        // first.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    bool standard_ = true;
};

} // namespace

// The empty widget given to the base becomes control(), the holder of slider and tag; the false
// means a divider is drawn under the row.
SizeRow::SizeRow(const QString& title, double high, std::function<double()> get, std::function<void(double)> set,
    QWidget* parent)
    : SettingsRow(title, QString(), false, new QWidget, parent), get_(std::move(get))
{
    auto* row = new QHBoxLayout(control());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    slider_ = new SettingsSlider(0, high, 2, 220, control());
    label_ = new ValueTag(control());
    row->addWidget(slider_);
    row->addWidget(label_);
    connect(slider_, &SettingsSlider::moved, this, [set = std::move(set)](double value) { set(value); });
    // Comes last because it needs both slider_ and label_.
    refresh();
}

QString SizeRow::text(double value)
{
    const auto whole = static_cast<long long>(std::trunc(value));
    return whole == 0 ? L("Standard", "Стандартный") : QStringLiteral("+") + QString::number(whole);
}

void SizeRow::refresh()
{
    const double value = get_();
    // The slider snaps but the tag shows the value as read: 7 puts the knob at 8 beside "+7".
    slider_->setRealValue(value);
    // The cast holds because the constructor stores nothing but a ValueTag in label_.
    static_cast<ValueTag*>(label_)->showValue(value);
}
