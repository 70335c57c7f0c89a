/*
 * Lays out the music block at a fixed size: cover, texts and controls while there is a track, and
 * a note with launch buttons for the empty state. The binding supplies the cover and the controls,
 * which the constructor places once; sync() then carries each media change into the texts, the
 * cover's scale and the glow's strength. The glow is painted by this widget itself, under its
 * children, from a blurred picture kept until the artwork changes.
 */
#include "Sections/Home/Widgets/PlayerWidget.h"

#include "Kit/ColorFilter.h"
#include "Kit/CoverNeon.h"
#include "Kit/GlyphButton.h"
#include "Kit/RoundPlay.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Motion/BoxBlur.h"
#include "Motion/Motion.h"
#include "Sections/Music/CoverButton.h"
#include "Sections/Music/MusicLaunchers.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double glowScale = 1.25;
constexpr double glowBlur = 10;
constexpr double edgeFade = 12;
// Measured from the frame's left edge, not the widget's: the cover, then a gap of 14.
constexpr double textLeft = PlayerWidget::coverSide + 14;

QFont titleFont() { return Font::inter(14.5, QFont::DemiBold); }
QFont subtitleFont() { return Font::inter(12, QFont::Medium); }
QFont noteFont() { return Font::inter(12, QFont::DemiBold); }

// Vertical positions counted from the top of the frame. The painted texts and the placed buttons
// both use them, and each side adds `glowRoom` itself.
struct Column {
    double top;
    double titleHeight;
    double subtitleTop;
    double subtitleHeight;
    double rowCentre;
};

// The text column, centred beside the cover: title, 2 points, subtitle, 10 points, the row.
Column column()
{
    const double title = std::ceil(QFontMetricsF(titleFont()).height());
    const double subtitle = std::ceil(QFontMetricsF(subtitleFont()).height());
    const double row = RoundPlay::widgetSide(30);
    // With a title 18 high, a subtitle of 15 and a row of 40, the column takes 85; a frame 120
    // high would put its top at 17.5 and the row's centre at 82.5.
    const double top = (PlayerWidget::frame.height() - (title + 2 + subtitle + 10 + row)) / 2;
    return {top, title, top + title + 2, subtitle, top + title + 2 + subtitle + 10 + row / 2};
}

} // namespace

// Paints just the title and the subtitle. sync() writes both fields directly and must call
// update() afterwards, since setting them repaints nothing.
class PlayerWidget::Player final : public QWidget {
public:
    explicit Player(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The block takes in the widget's room, where the cover's light reaches.
        setContentsMargins(glowRoom, glowRoom, glowRoom, glowRoom);
    }
    QString title;
    QString subtitle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Column c = column();
        const double w = contentsRect().width() - textLeft;
        QPainter painter(this);
        // Moves the origin to the frame's corner, so the column's positions apply as they are.
        painter.translate(contentsRect().topLeft());
        painter.setFont(titleFont());
        painter.setPen(Qt::white);
        painter.drawText(QRectF(textLeft, c.top, w, c.titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(title, Qt::ElideRight, int(w)));
        painter.setFont(subtitleFont());
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        painter.drawText(QRectF(textLeft, c.subtitleTop, w, c.subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(subtitle, Qt::ElideRight, int(w)));
    }
};

class PlayerWidget::Empty final : public QWidget {
public:
    explicit Empty(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    // Where the symbol starts. The constructor sets it once the launchers' height is known.
    double top = 0;

    static double symbolSide() { return Symbols::side(20); }
    static double noteHeight() { return std::ceil(QFontMetricsF(noteFont()).height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = symbolSide();
        Symbols::paint(painter, QStringLiteral("music.note"), QRectF((width() - side) / 2, top, side, side),
            QColor::fromRgbF(1, 1, 1, 0.35f), {QFont::DemiBold});
        painter.setFont(noteFont());
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.55f));
        // The 7 under the symbol is counted in the constructor's stack height as well; changing it
        // here alone would put the block off centre.
        painter.drawText(QRectF(0, top + side + 7, width(), noteHeight()), Qt::AlignCenter,
            L("Nothing is playing", "Ничего не играет"));
    }
};

// Members are initialised in the order the class declares them, so both blocks must be declared
// before the binding that receives them.
PlayerWidget::PlayerWidget(Media& media, Config& config, QWidget* parent)
    : QWidget(parent), media_(media), config_(config), player_(new Player(this)), empty_(new Empty(this)),
      binding_(media, player_, empty_, {coverSide, coverRadius, 15, 30})
{
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(glowRoom, glowRoom, glowRoom, glowRoom);
    // The widget is larger than its frame by `glowRoom` on every side, and the equal margins make
    // contentsRect() the frame itself.
    setFixedSize(frame + QSize(2 * glowRoom, 2 * glowRoom));
    player_->setGeometry(rect());
    // Unlike the player's block, this one covers the frame alone, so its own coordinates already
    // start there and need no offset.
    empty_->setGeometry(contentsRect());
    // The player's pieces stand in its frame, `glowRoom` in from the block's edges.
    const QPoint o(glowRoom, glowRoom);

    CoverNeon* neon = binding_.neon();
    neon->setReach(glowRoom);
    neon->setCoverGeometry(QRect(o + QPoint(0, int((frame.height() - coverSide) / 2)), QSize(int(coverSide), int(coverSide))));
    const Column c = column();
    GlyphButton* previous = binding_.previous();
    RoundPlay* play = binding_.play();
    GlyphButton* next = binding_.next();
    // The row is pulled 7 points left so the previous glyph lines up with the text; the round
    // button's widget is larger than its circle, so the items are placed by their frames.
    double x = textLeft - 7;
    previous->move(o + QPoint(int(x), int(std::round(c.rowCentre - previous->height() / 2.0))));
    x += previous->width() + 9;
    // `x` marks the left edge of the circle's 30-wide slot, and the larger widget is centred on
    // it: one 40 wide would go to x - 5. The next glyph is then placed from the slot's width, not
    // the widget's.
    play->move(o + QPoint(int(std::round(x + 15 - play->width() / 2.0)), int(std::round(c.rowCentre - play->height() / 2.0))));
    x += 30 + 9;
    next->move(o + QPoint(int(x), int(std::round(c.rowCentre - next->height() / 2.0))));

    launchers_ = new MusicLaunchers(true, empty_);
    // The height of symbol, note and launchers with their gaps. What is left of the frame is split
    // evenly above and below, so the launchers can be placed from the bottom with the same `top`.
    const double stack = Empty::symbolSide() + 7 + Empty::noteHeight() + 7 + 3 + launchers_->height();
    empty_->top = (frame.height() - stack) / 2;
    launchers_->move((frame.width() - launchers_->width()) / 2, int(std::round(frame.height() - empty_->top - launchers_->height())));

    withoutAnimation([&] { sync(); });
    connect(&media_, &Media::changed, this, &PlayerWidget::sync);
}

QWidget* PlayerWidget::playerBlock() const { return player_; }

QWidget* PlayerWidget::emptyState() const { return empty_; }

QString PlayerWidget::subtitle(const Media::Track& track, const QString& appName)
{
    return track.artist.isEmpty() ? appName : track.artist;
}

// Zero means there is nothing to draw: no track, the glow switched off in the settings, or no
// artwork. paintEvent() stops on it before it asks for the picture, so glow() is not run on a null
// image.
double PlayerWidget::glowOpacity() const
{
    if (!binding_.hasTrack() || !config_.playerGlow() || media_.artwork().isNull())
        return 0;
    return glowShare_.value();
}

void PlayerWidget::sync()
{
    binding_.sync();
    const auto& track = media_.track();
    // Without a track the texts and the glow's share keep their last values; glowOpacity() gives 0
    // by itself then. The update() after this block runs either way, so a glow already on screen
    // is cleared.
    if (track) {
        player_->title = track->title;
        player_->subtitle = subtitle(*track, media_.appName());
        player_->update();
        // A paused track is shown by a cover at 0.95 of its size and half the glow, 0.3 against
        // 0.6, both moved by one animation.
        withAnimation(Motion::pop, [&] {
            binding_.cover()->setShrink(track->playing ? 1.0 : 0.95);
            glowShare_.set(track->playing ? 0.6 : 0.3);
        });
    }
    update();
}

// In the widget's coordinates. Both the fade and the drawing of the glow start from this point;
// they must agree, or the faded edges would not meet the widget's.
QPointF PlayerWidget::coverCentre() { return QPointF(glowRoom + coverSide / 2, glowRoom + frame.height() / 2.0); }

const QImage& PlayerWidget::glow()
{
    const QImage& image = media_.artwork();
    // Qt gives an image with other contents another cache key, so the costly blur is made once per
    // artwork and not on every step of the opacity's animation. The null check covers the first
    // call.
    if (glowKey_ == image.cacheKey() && !glow_.isNull())
        return glow_;
    glowKey_ = image.cacheKey();
    const double side = coverSide * glowScale;
    // Three times the blur radius, 30 on each side, stays transparent so the blurred edge has room
    // to spread.
    const int margin = int(std::ceil(glowBlur * 3));
    QImage canvas(int(std::ceil(side)) + 2 * margin, int(std::ceil(side)) + 2 * margin,
        QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so it has finished with the canvas before the
        // filters read it.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(margin, margin, side, side);
        QPainterPath clip;
        clip.addRoundedRect(box, coverRadius * glowScale, coverRadius * glowScale);
        painter.setClipPath(clip);
        // Covers the square without distortion and takes the middle: for a box of 100, artwork of
        // 400 x 200 becomes 200 x 100 and the part from 50 to 150 is drawn.
        const QImage square = image.scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(box, square, QRectF((square.width() - box.width()) / 2, (square.height() - box.height()) / 2,
                                            box.width(), box.height()));
    }
    glow_ = BoxBlur::blurred(ColorFilter::saturated(canvas, 1.4), glowBlur);
    // The widget cannot draw past its room: the glow fades out before the room's edges instead
    // of being cut off there.
    const QPointF origin = coverCentre() - QPointF(glow_.width(), glow_.height()) / 2;
    // The widget's rectangle is moved into the picture's coordinates: if the picture's corner lay
    // at (-10, -10) in the widget, the widget's corner would be (10, 10) in the picture.
    ColorFilter::fadeInside(glow_, QRectF(rect()).translated(-origin), edgeFade);
    return glow_;
}

void PlayerWidget::paintEvent(QPaintEvent*)
{
    const double opacity = glowOpacity();
    if (opacity <= 0 || !player_->isVisible())
        return;
    const QImage& picture = glow();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    // Drawn at its own size about the cover's centre, the placement the fade was worked out for;
    // scaling it here would shift the faded edges.
    painter.drawImage(QRectF(coverCentre() - QPointF(picture.width(), picture.height()) / 2, QSizeF(picture.size())), picture);
}
