/*
 * Shows either the player block or the empty state in the same place, with a sound panel that
 * opens below. `sync` copies the track from `Media` into the widgets, while `layout` works out
 * positions as plain numbers and `layOut` applies them. `extended_` and `panelOpen_` hold what is
 * laid out now: a handler compares the new setting with them, stores it, lays out and then fades,
 * in that order. Pieces painted by the blocks themselves get their boxes from `layOut` too.
 */
#include "Sections/Music/MusicView.h"

#include "Island/NotchState.h"
#include "Kit/Artwork.h"
#include "Kit/Bars.h"
#include "Kit/CoverNeon.h"
#include "Kit/GlyphButton.h"
#include "Kit/Marquee.h"
#include "Kit/RoundPlay.h"
#include "Kit/Shadow.h"
#include "Kit/Sign.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Music/MusicLaunchers.h"
#include "Sections/Music/SeekBar.h"
#include "Sections/Music/SoundButton.h"
#include "Sections/Sound/OutputRow.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double coverSide = 60;
// The cover's glow reaches this far past the cover's top and leading edges.
constexpr int glowRoom = int(CoverNeon::spill);
constexpr double coverRadius = 16;
constexpr double rowHeight = 60;
constexpr double panelHeight = 176;
const QSize barsBox(26, 20);
constexpr double barsScale = 1.4;
const Curve barsFade = Curve::easeInOut(0.3);
const BlurFade faded{0, 0, 1};
// The sound panel fades in moving down from 10 points above its place, and out moving up.
const BlurFade lifted{0, 0, 1, {0.5, 0}, {0, -10}};

void place(QWidget* widget, QPointF centre)
{
    // This uses the widget's present size, so a widget must have its size before it is placed.
    widget->move((centre - QPointF(widget->width(), widget->height()) / 2).toPoint());
}

} // namespace

// The block shown with a track; it paints the subtitle and the cover's shadow.
class MusicView::Player final : public QWidget {
public:
    explicit Player(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    QString subtitle;
    QRectF subtitleBox;
    QRectF coverBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // What lies over the block repaints it many times a second (the level bars, the elapsed
        // time, the player's light): only what that reaches is drawn again.
        const QRegion& region = event->region();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double reach = Shadow::reach(shadowBlur);
        // The cover's box is grown by the blur's reach and moved by the shadow's offset, which
        // covers all the shadow can touch. Level bars repainting beside the title therefore need
        // not redraw it.
        if (region.intersects(coverBox.adjusted(-reach, -reach, reach, reach).translated(shadowOffset).toAlignedRect())) {
            QPainterPath cover;
            cover.addRoundedRect(coverBox, coverRadius, coverRadius);
            shadow_.paint(painter, cover, QColor::fromRgbF(0, 0, 0, 0.3f), shadowBlur, shadowOffset);
        }
        if (!region.intersects(subtitleBox.toAlignedRect().adjusted(-1, -1, 1, 1)))
            return;
        painter.setFont(Font::inter(13, QFont::Medium));
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        // Cutting the line to its width lays it out; it is kept until the subtitle or width change.
        const int width = int(subtitleBox.width());
        // The cut text is keyed by both values it depends on. The width starts at -1, which no
        // laid-out box has, so the first paint fills it even for an empty subtitle.
        if (line_.subtitle != subtitle || line_.width != width)
            line_ = {subtitle, width, painter.fontMetrics().elidedText(subtitle, Qt::ElideRight, width)};
        painter.drawText(subtitleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line_.shown);
    }

private:
    struct Line {
        QString subtitle;
        int width = -1;
        QString shown;
    };
    Line line_;
    static constexpr double shadowBlur = 8;
    static constexpr QPointF shadowOffset{0, 6};
    Shadow shadow_;
};

// The note and the launch pills shown while nothing plays.
class MusicView::Empty final : public QWidget {
public:
    explicit Empty(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    // The top of the note's sign, set by `layOut`; the text is placed from it.
    double signTop = 0;

    static QFont noteFont() { return Font::inter(13.5, QFont::Medium); }
    static double noteHeight() { return std::ceil(QFontMetricsF(noteFont()).height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Sign::paint(painter, Glyph::music, 24, QRectF(0, signTop, width(), 24), QColor::fromRgbF(1, 1, 1, 0.4f));
        painter.setFont(noteFont());
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        // The sign's 24 and the gap of 6 are also counted in `layOut`, which centres this group;
        // change them in both places.
        painter.drawText(QRectF(0, signTop + 24 + 6, width(), noteHeight()), Qt::AlignCenter,
            L("Nothing is playing", "Ничего не играет"));
    }
};

// The hairline over the sound panel and the panel's place.
class MusicView::PanelArea final : public QWidget {
public:
    explicit PanelArea(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    // Turns null by itself if the panel is deleted, so a later resize does not touch a dead
    // widget.
    QPointer<QWidget> panel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 12, width(), 1), QColor::fromRgbF(1, 1, 1, 0.12f));
    }
    void resizeEvent(QResizeEvent*) override
    {
        // The panel starts 8 below the hairline, which covers 12 to 13. An area 176 high thus
        // leaves the panel 155.
        if (panel)
            panel->setGeometry(0, 21, width(), height() - 21);
    }
};

// `binding_` makes its buttons inside `player_` and sets which block is visible, so both blocks
// must exist first. Members are initialised in the order the class declares them, which has to
// keep `player_` and `empty_` ahead of `binding_`.
MusicView::MusicView(NotchState& state, Config& config, Media& media, Sound sound, QWidget* parent)
    : QWidget(parent), state_(state), config_(config), media_(media), sound_(std::move(sound)),
      player_(new Player(this)), empty_(new Empty(this)),
      binding_(media, player_, empty_, {coverSide, coverRadius, 21, 40})
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Room before the content for the cover's glow, which reaches past the cover's top and
    // leading edges; the view's own edge would cut it off there.
    setContentsMargins(glowRoom, glowRoom, 0, 0);
    panelArea_ = new PanelArea(this);

    title_ = new Marquee(QString(), 30, 44, 1.2, false, player_);
    QFont titleFont = Font::inter(17, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    title_->setFont(titleFont);
    title_->setColor(Qt::white);
    bars_ = new Bars(false, Qt::white, player_);
    bars_->setScale(barsScale, barsBox);
    barsOpacity_.onChange([this] { bars_->setOpacity(barsOpacity_.value()); });
    // The callback above runs on changes, so the starting opacity is handed over once by hand.
    bars_->setOpacity(barsOpacity_.value());
    seek_ = new SeekBar(Media::Track(), [this](double seconds) { media_.seek(seconds); }, player_);
    shuffle_ = new GlyphButton(Glyph::shuffle, 16, true,
        [this] { media_.send({QStringLiteral("send"), QStringLiteral("6")}); }, player_);
    shuffle_->setToolTip(L("Shuffle", "Перемешать").toHtmlEscaped());
    playerSound_ = new SoundButton(player_);
    connect(playerSound_, &QAbstractButton::clicked, &state_, &NotchState::flipSoundPanel);

    launchers_ = new MusicLaunchers(false, empty_);
    emptySound_ = new SoundButton(empty_);
    connect(emptySound_, &QAbstractButton::clicked, &state_, &NotchState::flipSoundPanel);

    if (sound_.panel) {
        // The panel is stored before the first layout, because it gets its geometry from the
        // area's resize event. The maker may return null, which leaves the area with its hairline
        // alone.
        panelArea_->panel = sound_.panel(panelArea_);
        if (panelArea_->panel)
            panelArea_->panel->show();
    }

    // The flags are read before any handler is connected, and visibility is set directly, so the
    // view opens in its current state without a fade.
    extended_ = config_.playerExtended();
    panelOpen_ = state_.soundPanel();
    seek_->setVisible(extended_);
    panelArea_->setVisible(panelOpen_);
    playerSound_->setActive(panelOpen_);
    emptySound_->setActive(panelOpen_);
    // The first `sync` only fills in what is already true, so nothing should be seen moving.
    withoutAnimation([&] { sync(); });
    refreshOutput();

    connect(&media_, &Media::changed, this, &MusicView::sync);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key != Config::Key::playerExtended || config_.playerExtended() == extended_)
            return;
        extended_ = config_.playerExtended();
        // Laying out first puts the seek bar in its place before it fades in. When it is being
        // turned off, `layOut` leaves its geometry alone and it fades out where it stood.
        layOut();
        TransitionLayer::fade(seek_, extended_, faded);
    });
    connect(&state_, &NotchState::changed, this, &MusicView::syncPanel);
}

QWidget* MusicView::playerBlock() const { return player_; }

QWidget* MusicView::emptyState() const { return empty_; }

QWidget* MusicView::panelArea() const { return panelArea_; }

// Each block has a sound button of its own; this gives the one in the block now shown.
SoundButton* MusicView::soundButton() const { return binding_.hasTrack() ? playerSound_ : emptySound_; }

QString MusicView::subtitle(const Media::Track& track, const QString& appName)
{
    QStringList parts;
    // With the artist "A" and no album this gives "A", without a dangling separator.
    for (const QString& part : {track.artist, track.album})
        if (!part.isEmpty())
            parts << part;
    return parts.isEmpty() ? appName : parts.join(QStringLiteral(" · "));
}

// Works in coordinates whose origin is the content's top left corner, and touches no widget. Boxes
// for parts that are off are never assigned and stay empty.
MusicView::Layout MusicView::layout(double width, bool extended, bool soundPanel)
{
    Layout l;
    // Without the seek bar the height is 60 for the cover row, 10 of gap and 40 of transport. With
    // it, 60 + 12 + 11 + 40 = 123 leaves 15 for the bar.
    l.playerHeight = extended ? 138 : 110;
    l.cover = QRectF(0, 0, coverSide, coverSide);
    const double textLeft = coverSide + 14;
    // At a width of 300 the text starts at 74 and gets 300 - 74 - 14 - 26 = 186. A very narrow
    // view gives 0 rather than a negative width.
    const double textWidth = std::max(0.0, width - textLeft - 14 - barsBox.width());
    // The title, gap and subtitle make 40, so the column starts 10 below the row's top and sits
    // centred beside the cover.
    const double columnTop = (rowHeight - (21 + 3 + 16)) / 2;
    l.title = QRectF(textLeft, columnTop, textWidth, 21);
    l.subtitle = QRectF(textLeft, columnTop + 21 + 3, textWidth, 16);
    l.bars = QRectF(width - barsBox.width(), (rowHeight - barsBox.height()) / 2, barsBox.width(), barsBox.height());
    double below = rowHeight;
    if (extended) {
        l.seek = QRectF(0, below + 12, width, SeekBar::barHeight);
        below = l.seek.bottom();
    }
    l.transport = QRectF(0, below + (extended ? 11 : 10), width, 40);
    // Shuffle is pulled 7 points out on the left (only its hover disc passes the edge); the
    // sound button keeps its whole square inside, since a widget cannot draw past its parent's
    // edge. The stack sits midway between them.
    const double leftEnd = -7 + (16 + 14);
    const double rightStart = width - SoundButton::frame.width();
    // The left end works out at 23. Since the two sides differ, this centre is not simply half the
    // width.
    l.stackCentre = (leftEnd + rightStart) / 2;
    if (soundPanel) {
        l.hairline = QRectF(0, l.playerHeight + 12, width, 1);
        l.panel = QRectF(0, l.playerHeight, width, panelHeight);
    }
    return l;
}

void MusicView::layOut()
{
    const QRect box = contentsRect();
    const double w = box.width();
    const Layout l = layout(w, extended_, panelOpen_);
    const QRect block(box.topLeft(), QSize(int(w), int(l.playerHeight)));
    // The player's block takes in the room before the content, where its cover's glow and
    // shadow and the shuffle button's disc reach; its pieces stand at the content's origin.
    player_->setGeometry(QRect(QPoint(0, 0), block.bottomRight()));
    const QPointF o = box.topLeft();
    empty_->setGeometry(block);
    // The area is placed even while the panel is closed, so that it keeps its place while fading
    // out.
    panelArea_->setGeometry(QRectF(o.x(), o.y() + l.playerHeight, w, panelHeight).toRect());

    binding_.neon()->setCoverGeometry(l.cover.translated(o).toRect());
    player_->coverBox = l.cover.translated(o);
    title_->setGeometry(l.title.translated(o).toRect());
    player_->subtitleBox = l.subtitle.translated(o);
    place(bars_, l.bars.center() + o);
    if (extended_)
        seek_->setGeometry(l.seek.translated(o).toRect());
    const double middle = o.y() + l.transport.center().y();
    const double stackCentre = o.x() + l.stackCentre;
    shuffle_->move(int(o.x()) - 7, int(std::round(middle - shuffle_->height() / 2.0)));
    place(binding_.play(), {stackCentre, middle});
    // From the play button's centre: 20 is half of its 40, 22 the gap and 17.5 half of a skip
    // button's 21 + 14. The skip buttons' centres thus stand 59.5 to either side.
    const double outer = 20 + 22 + (21 + 14) / 2.0;
    place(binding_.previous(), {stackCentre - outer, middle});
    place(binding_.next(), {stackCentre + outer, middle});
    playerSound_->move(int(o.x() + w) - playerSound_->width(), int(std::round(middle - playerSound_->height() / 2.0)));

    // The empty state: 4 points top and bottom, two equal flexible gaps around the note.
    const double row = std::max<double>(launchers_->height(), emptySound_->height());
    const double fixed = 24 + 6 + Empty::noteHeight() + row;
    // For example, a note 17 high and a row of 29 make `fixed` 76. In a block of 138 the gap is
    // (138 - 8 - 76) / 2 = 27, so the sign starts at 31, the note ends at 78 and the row starts 27
    // below it, at 105. Content too tall for the block gives a gap of 0.
    const double gap = std::max(0.0, (l.playerHeight - 8 - fixed) / 2);
    empty_->signTop = 4 + gap;
    const double rowTop = l.playerHeight - 4 - row;
    launchers_->move(0, int(std::round(rowTop + (row - launchers_->height()) / 2)));
    emptySound_->move(int(w) - emptySound_->width(), int(std::round(rowTop + (row - emptySound_->height()) / 2)));
    update();
}

void MusicView::sync()
{
    // This comes before the check for a track, because the binding also has to swap the blocks
    // when the track has gone.
    binding_.sync();
    const auto& track = media_.track();
    // The old title, subtitle and bars are left as they are, so the block still has its content
    // while it fades out.
    if (!track)
        return;
    if (title_->text() != track->title)
        title_->setText(track->title);
    subtitle_ = subtitle(*track, media_.appName());
    player_->subtitle = subtitle_;
    player_->update();
    bars_->setPlaying(track->playing);
    seek_->setTrack(*track);
    if (playing_ != track->playing) {
        // `playing_` is empty until the first track arrives, and that one sets the bars' opacity
        // at once. Later changes fade, for example from 0.95 to 0.45 on a pause. The value is kept
        // when a track goes, so the next track is compared with the last one.
        const bool first = !playing_.has_value();
        playing_ = track->playing;
        const double opacity = track->playing ? 0.95 : 0.45;
        if (first)
            barsOpacity_.snap(opacity);
        else
            barsOpacity_.set(opacity, barsFade);
    }
}

void MusicView::syncPanel()
{
    // The island's signal is not tied to the panel alone, so a call that leaves the panel as it
    // was must not start a fade.
    if (state_.soundPanel() == panelOpen_)
        return;
    panelOpen_ = state_.soundPanel();
    playerSound_->setActive(panelOpen_);
    emptySound_->setActive(panelOpen_);
    // The area has to stand in its final place before the fade, which moves it relative to that
    // place.
    layOut();
    TransitionLayer::fade(panelArea_, panelOpen_, lifted);
}

void MusicView::refreshOutput()
{
    // Both buttons take the glyph, so the right one is already there when the blocks swap.
    const Glyph glyph = OutputRow::glyph(sound_.symbol ? sound_.symbol() : QString());
    playerSound_->setGlyph(glyph);
    emptySound_->setGlyph(glyph);
}

void MusicView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void MusicView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The devices are refreshed first, so the symbol read next can reflect them.
    if (sound_.refresh)
        sound_.refresh();
    refreshOutput();
}
