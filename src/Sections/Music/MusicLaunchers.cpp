/*
 * Builds a row of two pill buttons, one for the default audio player and one for a web player, and
 * fixes its own size around them. The constructor looks up the player, cuts its name to a set
 * width, makes the pills and places them left to right. `look` and `titleFont` supply the metrics
 * both for measuring a pill and for painting it, so the two must keep using the same values.
 */
#include "Sections/Music/MusicLaunchers.h"

#include "Kit/IslandButton.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"
#include "Platform/DesktopEntry.h"
#include "Platform/MimeDefaults.h"
#include "Platform/Workspace.h"
#include "Services/Media.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont titleFont(bool compact) { return Font::inter(compact ? 10 : 11.5, QFont::DemiBold); }

// A capsule button with a round gradient badge and a title.
class LaunchPill final : public IslandButton {
public:
    LaunchPill(const QString& title, const QString& symbol, bool compact, QColor top, QColor bottom,
        std::function<void()> action, QWidget* parent)
        : IslandButton(Motion::quick, QMarginsF(), parent), title_(title), symbol_(symbol), compact_(compact),
          top_(top), bottom_(bottom)
    {
        setToolTip(L("Open ", "Открыть ").append(title).toHtmlEscaped());
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
        // The size is taken once, after the title and `compact_` are set, and stays fixed from
        // then on.
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override
    {
        const auto l = MusicLaunchers::look(compact_);
        const double text = QFontMetricsF(titleFont(compact_)).horizontalAdvance(title_);
        // The compact pill takes 4 + 16 + 5 + 8 = 33 points besides its text, so a title 60.2 wide
        // gives 93.2, rounded up to 94 so the text is not cut.
        return {int(std::ceil(l.leading + l.badge + 5 + text + l.trailing)), int(l.height)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto l = MusicLaunchers::look(compact_);
        // The clamp keeps the alphas worked out from it in range: the text's, 0.8 + 0.2 * h,
        // reaches exactly 1 at full hover.
        const double h = std::clamp(hover(), 0.0, 1.0);
        const QRectF box(rect());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        dip().apply(painter, box);
        const double radius = box.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.09 + 0.08 * h)));
        Slices::paint(painter, box, Slices::roundRows, [&] { painter.drawRoundedRect(box, radius, radius); });
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(0.07 + 0.13 * h)), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

        const QRectF badge(l.leading, (box.height() - l.badge) / 2, l.badge, l.badge);
        QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
        fill.setColorAt(0, top_);
        fill.setColorAt(1, bottom_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(badge);
        const double side = Symbols::side(l.symbol);
        Symbols::paint(painter, symbol_, QRectF(badge.center() - QPointF(side, side) / 2, QSizeF(side, side)),
            Qt::white, {QFont::Bold});

        painter.setFont(titleFont(compact_));
        painter.setPen(QColor::fromRgbF(1, 1, 1, float(0.8 + 0.2 * h)));
        // The text box is as wide as the pill and runs past its right edge; the room for the title
        // comes from `sizeHint`.
        painter.drawText(QRectF(badge.right() + 5, 0, box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter,
            title_);
    }

private:
    QString title_;
    QString symbol_;
    bool compact_;
    QColor top_;
    QColor bottom_;
};

} // namespace

MusicLaunchers::Look MusicLaunchers::look(bool compact)
{
    // The values follow the field order of `Look`. The fourth repeats the size in `titleFont`,
    // which is the one the pills measure and draw with, so the two change together.
    if (compact)
        return {24, 16, 8.5, 10, 4, 8};
    return {29, 19, 10, 11.5, 4, 11};
}

QString MusicLaunchers::playerTitle(const QString& name, bool compact)
{
    if (name.trimmed().isEmpty())
        return L("Music", "Музыка");
    const QFontMetricsF metrics(titleFont(compact));
    // The room the original title takes; a name that fits is left whole.
    const double room = std::ceil(metrics.horizontalAdvance(QStringLiteral("Apple Music")));
    // `simplified` folds line breaks and runs of spaces into single spaces, so the title stays on
    // one line.
    return metrics.elidedText(name.simplified(), Qt::ElideRight, room);
}

MusicLaunchers::MusicLaunchers(bool compact, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const auto player = MimeDefaults::application(QStringLiteral("audio/mpeg"));
    // The id is copied into the click handler, which outlives this lookup; with no player it is
    // empty and the click does nothing.
    const QString id = player ? player->id : QString();
    pills_ << new LaunchPill(playerTitle(player ? player->name : QString(), compact), QStringLiteral("music.note"),
        compact, QColor::fromRgbF(1.0f, 0.36f, 0.45f), QColor::fromRgbF(0.98f, 0.14f, 0.30f),
        [id] {
            if (!id.isEmpty())
                Workspace::shared().open(id);
        },
        this);
    pills_ << new LaunchPill(QStringLiteral("YouTube Music"), QStringLiteral("play.circle.fill"), compact,
        QColor::fromRgbF(1.0f, 0.20f, 0.16f), QColor::fromRgbF(0.78f, 0.05f, 0.05f),
        [] { Media::shared().openYouTubeMusic(); }, this);
    int x = 0;
    int h = 0;
    for (QWidget* pill : pills_) {
        pill->move(x, 0);
        x += pill->width() + int(spacing);
        h = std::max(h, pill->height());
    }
    // The loop adds a gap after the last pill too, which is taken off here: widths 100 and 120
    // bring x to 232, and the row is 226 wide.
    setFixedSize(x - int(spacing), h);
}
