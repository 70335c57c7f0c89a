/*
 * A button that displays and sets the configured language without keeping a selected state of its
 * own. A click writes the code to the Config, whose changed signal repaints the chip, and painting
 * asks the Config again through selected(). The Config is held by reference and must outlive the
 * chip's use of it.
 */
#include "Settings/Controls/LanguageChip.h"

#include "Model/Config.h"
#include "Motion/Transaction.h"
#include "Settings/Controls/Flag.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr Curve hoverCurve = Curve::easeOut(0.15);
constexpr Curve chooseCurve = Curve::spring(0.3, 0.8);

} // namespace

LanguageChip::LanguageChip(const QString& code, const QString& name, Config& config, QWidget* parent)
    : QAbstractButton(parent), code_(code), name_(name), config_(config)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        withAnimation(chooseCurve, [&] { config_.setLanguage(code_); });
    });
    // Each chip listens for itself, so the one losing the choice repaints as well as the one
    // gaining it.
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::language)
            update();
    });
}

bool LanguageChip::selected() const { return config_.language() == code_; }

QFont LanguageChip::font() const { return SystemFont::of(12, selected() ? QFont::DemiBold : QFont::Medium); }

QSize LanguageChip::sizeHint() const
{
    // Measured in DemiBold, the weight of the chosen state, whatever the present state, so
    // choosing a language does not change the chip's width. A name 60.2 wide gives 49 + 60.2 =
    // 109.2, rounded up to 110.
    const double width = 7 + 24 + 7 + QFontMetricsF(SystemFont::of(12, QFont::DemiBold)).horizontalAdvance(name_) + 11;
    return {int(std::ceil(width)), 30};
}

// Limits clicks to the capsule, so the empty corners of the widget's rectangle do not respond.
bool LanguageChip::hitButton(const QPoint& pos) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(QPointF(pos));
}

void LanguageChip::enterEvent(QEnterEvent* event)
{
    hover_.set(1.0, hoverCurve);
    QAbstractButton::enterEvent(event);
}

void LanguageChip::leaveEvent(QEvent* event)
{
    hover_.set(0.0, hoverCurve);
    QAbstractButton::leaveEvent(event);
}

void LanguageChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = selected();
    const double hover = hover_.value();
    const QRectF box = QRectF(rect());
    // Only a chip that is not chosen grows under the pointer, by up to 4 percent; the translations
    // around the scale keep its centre in place.
    const double scale = on ? 1 : 1 + 0.04 * hover;
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    const double r = box.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(box, r, r);
    painter.fillPath(capsule, on ? SettingsPalette::accent() : SettingsPalette::primary(0.06 + 0.06 * hover));
    if (!on) {
        QPainterPath edge;
        edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
        painter.setPen(QPen(SettingsPalette::primary(0.10), 1));
        painter.drawPath(edge);
    }
    // The 16-high flag is centred in the 30-high chip at y = 7.
    const QRectF flag(7, (box.height() - 16) / 2, 24, 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
    // Drawn before the flag, slightly larger and one pixel lower, so only a rim of shadow remains
    // visible around it.
    painter.drawRoundedRect(flag.translated(0, 1).adjusted(-0.6, -0.6, 0.6, 0.6), 4, 4);
    Flag::paint(painter, code_, flag);
    painter.setFont(font());
    painter.setPen(on ? QColor(Qt::white) : SettingsPalette::primary());
    painter.drawText(box.adjusted(7 + 24 + 7, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name_);
}
