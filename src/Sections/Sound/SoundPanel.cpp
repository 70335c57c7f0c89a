/*
 * Paints the output button and the volume sign itself and keeps the slider, the device list and
 * the application list as children. The two lists share the area below the button, and picking_
 * tells which is on view. Input goes to output_ and mixer_, and their changed signals bring the
 * result back through outputChanged() and mixerChanged(). Both keep the existing rows when the
 * list is the same and replace them otherwise. layOut() and paintEvent() both start from
 * outputButton(), so the painted parts and the children stay aligned.
 */
#include "Sections/Sound/SoundPanel.h"

#include "Island/NotchState.h"
#include "Kit/MinLabel.h"
#include "Kit/Scroll.h"
#include "Kit/Sign.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"
#include "Motion/Transaction.h"
#include "Motion/Transition.h"
#include "Platform/Clock.h"
#include "Sections/Sound/AppVolumeRow.h"
#include "Sections/Sound/LevelSlider.h"
#include "Sections/Sound/OutputRow.h"
#include "Sections/Sound/ResetButton.h"
#include "Services/AudioOutput.h"
#include "Services/Mixer.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The lists start at 30 + 10 = 40 from the top, or at 44 in the widget form, which adds a margin
// of 4.
constexpr double topHeight = 30;
constexpr double belowTop = 10;

// The side-to-side drift of the two lists: the devices come from the left, the apps from the right.
Transition drift(double x)
{
    const BlurFade away{8, 0, 1, {0.5, 0}, {x, 0}};
    // The same state serves for coming and going, so a list leaves to the side it came from.
    return {{away, Motion::soft}, {away, Motion::soft}};
}

// Lists of more than three entries fade out over their last fifth.
void fade(QWidget* widget, bool on)
{
    if (!on) {
        // Qt deletes the effect that was set before.
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    QLinearGradient gradient(0, 0, 0, 1);
    // The gradient's coordinates are shares of the widget's bounds, so the mask follows a resize.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(0.8, Qt::black);
    gradient.setColorAt(1, Qt::transparent);
    // The effect starts at 0.7 by default, which would dim the whole list.
    effect->setOpacity(1);
    effect->setOpacityMask(gradient);
    widget->setGraphicsEffect(effect);
}

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A label guesses the format by default, and text from the sound server could then be read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

SoundPanel::SoundPanel(bool widget, NotchState& state, AudioOutput& output, Mixer& mixer, QWidget* parent)
    : QWidget(parent), widget_(widget), state_(state), output_(output), mixer_(mixer)
{
    slider_ = new LevelSlider(this);
    slider_->change = [this](double value) { output_.setVolume(value); };

    devices_ = new QWidget(this);
    // The applications are on view first; toggleOutputs() swaps the lists.
    devices_->hide();

    apps_ = new QWidget(this);
    header_ = new MinLabel(L("Apps", "Приложения"), apps_);
    reset_ = new ResetButton(apps_);
    // Reset is offered only while the mixer holds at least one level.
    reset_->setShown(!mixer_.levels().isEmpty());
    connect(reset_, &QAbstractButton::clicked, this, [this] { mixer_.reset(); });

    connect(&output_, &AudioOutput::changed, this, &SoundPanel::outputChanged);
    connect(&mixer_, &Mixer::changed, this, &SoundPanel::mixerChanged);
    // Runs after all the children above exist, since it sets the slider and lays everything out.
    // layOut() copes with the application body that rebuildApps() adds next.
    outputChanged();
    rebuildApps();
}

SoundPanel::~SoundPanel()
{
    // hideEvent() of this class is out of reach once the destructor is done, so a watch still open
    // ends here.
    if (watching_)
        mixer_.unwatch();
}

double SoundPanel::buttonWidth(double nameWidth, bool widget)
{
    // The name takes at most 150 plus a gap of 7, and the widget form leaves it out. A name 100
    // wide gives a button of 156, a very long one 206, and the widget form is 49.
    const double name = widget ? 0 : std::min(nameWidth, 150.0) + 7;
    return 5 + 20 + name + 7 + 8 + 9;
}

QString SoundPanel::currentName() const
{
    // The result is empty when the current output is not in the list; callers then write "Output".
    for (const AudioOutput::Device& device : output_.devices())
        if (device.id == output_.current())
            return device.name;
    return {};
}

QString SoundPanel::currentSymbol() const
{
    // An empty result ends up as the speaker glyph.
    for (const AudioOutput::Device& device : output_.devices())
        if (device.id == output_.current())
            return device.symbol;
    return {};
}

QRectF SoundPanel::outputButton() const
{
    const QString name = currentName().isEmpty() ? L("Output", "Выход") : currentName();
    // Measured with the font that paintEvent() uses. The rectangle is worked out at each call, so
    // painting, clicks, the tooltip and the layout agree on it.
    const double nameWidth = QFontMetricsF(Font::inter(12, QFont::DemiBold)).horizontalAdvance(name);
    return QRectF(0, widget_ ? 4 : 0, buttonWidth(nameWidth, widget_), topHeight);
}

void SoundPanel::toggleOutputs()
{
    state_.holdUntil = Clock::fromNow(0.8);
    picking_ = !picking_;
    if (picking_) {
        drift(24).remove(apps_);
        drift(-24).insert(devices_);
    } else {
        drift(-24).remove(devices_);
        drift(24).insert(apps_);
    }
    // The button is painted by the panel, so its brighter fill and turned chevron need a repaint.
    update();
}

bool SoundPanel::event(QEvent* event)
{
    // The button is no widget of its own, and a plain tooltip would cover the whole panel. The
    // text is escaped because tooltips may interpret markup.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (outputButton().contains(help->pos()))
            QToolTip::showText(help->globalPos(), L("Where the sound goes", "Куда идёт звук").toHtmlEscaped(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void SoundPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (outputButton().contains(event->position()))
        toggleOutputs();
}

void SoundPanel::showEvent(QShowEvent*)
{
    // Show events can repeat; the flag keeps one watch() for each unwatch().
    if (!watching_) {
        watching_ = true;
        mixer_.watch();
    }
}

void SoundPanel::hideEvent(QHideEvent*)
{
    if (watching_) {
        watching_ = false;
        mixer_.unwatch();
    }
}

void SoundPanel::outputChanged()
{
    // A muted output shows silence, as the volume meter does; moving the slider unmutes it.
    slider_->setValue(output_.muted() ? 0.0 : output_.volume());
    // An output whose volume cannot be read: the slider is dimmed and ignores the pointer.
    slider_->setAttribute(Qt::WA_TransparentForMouseEvents, !output_.canSetVolume());
    // A working volume control removes the dimming. Otherwise one effect is made and kept, so
    // repeated signals do not build it again.
    if (output_.canSetVolume()) {
        slider_->setGraphicsEffect(nullptr);
    } else if (!slider_->graphicsEffect()) {
        auto* dim = new QGraphicsOpacityEffect(slider_);
        dim->setOpacity(0.35);
        slider_->setGraphicsEffect(dim);
    }
    rebuildDevices();
    // The current output's name sets the button's width, and the slider starts to the right of it.
    layOut();
    update();
}

void SoundPanel::mixerChanged()
{
    // Only the fade belongs in this block. rebuildApps() stays outside, so rows that take a level
    // without a curve of their own do not pick up this one.
    withAnimation(Motion::soft, [&] { reset_->setShown(!mixer_.levels().isEmpty()); });
    rebuildApps();
}

void SoundPanel::rebuildDevices()
{
    // The same outputs keep their rows, so that a new choice moves from one to the other.
    if (deviceScroll_) {
        // Rows come back in the order they were added and are compared place by place, so a
        // reordered list counts as changed. The sizes are compared first, which keeps the index
        // within both lists.
        const auto rows = deviceScroll_->findChildren<OutputRow*>();
        bool same = rows.size() == output_.devices().size();
        for (qsizetype i = 0; same && i < rows.size(); ++i)
            same = rows[i]->device() == output_.devices()[i];
        if (same) {
            for (OutputRow* row : rows)
                row->setSelected(row->device().id == output_.current());
            return;
        }
    }
    // The old rows go later: a row's own click may be what changed the list.
    if (deviceScroll_) {
        deviceScroll_->hide();
        deviceScroll_->deleteLater();
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (const AudioOutput::Device& device : output_.devices()) {
        auto* row = new OutputRow(device, device.id == output_.current(), 26, column);
        // The device is copied, since the row outlives the loop and select() may change the list.
        row->action = [this, device] {
            output_.select(device);
            // toggleOutputs() flips the state, so without this check it would open the list again
            // if it had already closed.
            if (picking_)
                toggleOutputs();
        };
        layout->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top.
    layout->addStretch(1);
    deviceScroll_ = new Scroll(Qt::Vertical, column, devices_);
    fade(deviceScroll_, output_.devices().size() > 3);
    deviceScroll_->setGeometry(devices_->rect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    deviceScroll_->show();
}

void SoundPanel::rebuildApps()
{
    // Rows keep their place while a drag moves them: only the levels change then.
    if (appBody_) {
        const auto rows = appBody_->findChildren<AppVolumeRow*>();
        // While the mixer reports a refusal the body is built anew each time, so the warning
        // carries the present problem text. With no applications both counts are 0, and a hint
        // already up stays.
        bool same = rows.size() == mixer_.apps().size() && !mixer_.refused();
        for (qsizetype i = 0; same && i < rows.size(); ++i)
            same = rows[i]->app() == mixer_.apps()[i];
        if (same) {
            // This is also how a dragged row gets its new level, because the row only reports it.
            for (AppVolumeRow* row : rows)
                row->setLevel(mixer_.level(row->app()));
            return;
        }
        appBody_->hide();
        appBody_->deleteLater();
    }
    const QFont hintFont = Font::inter(12, QFont::Medium);
    // A refusal takes the other branch even without applications, since the warning needs the
    // column.
    if (mixer_.apps().isEmpty() && !mixer_.refused()) {
        appBody_ = wrapped(L("Apps that play sound will show here", "Здесь появятся приложения, которые воспроизводят звук"),
                           hintFont, QColor(255, 255, 255, 128), apps_);
    } else {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 8, 0, 6);
        layout->setSpacing(4);
        if (mixer_.refused()) {
            QString text = L("The sound server did not let Quillmere change this app's volume.",
                             "Звуковой сервер не дал Quillmere изменить громкость приложения.");
            if (!mixer_.problem().isEmpty())
                text += " (" + mixer_.problem() + ")";
            auto* label = wrapped(text, Font::inter(10, QFont::Medium), QColor(255, 149, 0, 230), column);
            layout->addWidget(label);
            layout->addSpacing(3);
        }
        for (const Mixer::App& app : mixer_.apps()) {
            auto* row = new AppVolumeRow(app, mixer_.level(app), column);
            // The application is copied, as the row keeps this function after the loop has ended.
            row->change = [this, app](double level) { mixer_.setLevel(level, app); };
            layout->addWidget(row);
        }
        layout->addStretch(1);
        auto* scroll = new Scroll(Qt::Vertical, column, apps_);
        fade(scroll, mixer_.apps().size() > 3);
        // The body is either a label or this scroll area, and layOut() tells them apart by type.
        appBody_ = scroll;
    }
    // The new body gets its place before it is shown.
    layOut();
    appBody_->show();
}

void SoundPanel::resizeEvent(QResizeEvent*) { layOut(); }

void SoundPanel::layOut()
{
    const double top = widget_ ? 4 : 0;
    const QRectF button = outputButton();
    // Leaves 10, then 15 for the volume sign that paintEvent() draws, then 10 again. A button 156
    // wide puts the slider at 191.
    const double sliderLeft = button.right() + 10 + 15 + 10;
    slider_->setGeometry(int(sliderLeft), int(top + (topHeight - 15) / 2), std::max(0, int(width() - sliderLeft)), 15);
    // In the widget form the margin of 4 is kept at the bottom too: a panel 200 high leaves 200 -
    // 4 - 30 - 10 - 4 = 152. A panel too small leaves 0, not a negative height.
    const QRect below(0, int(top + topHeight + belowTop), width(), std::max(0, int(height() - top - topHeight - belowTop - top)));
    devices_->setGeometry(below);
    if (deviceScroll_)
        deviceScroll_->setGeometry(devices_->rect());
    apps_->setGeometry(below);
    header_->setGeometry(0, 0, width() / 2, 13);
    const int resetWidth = reset_->sizeHint().width();
    reset_->setGeometry(width() - resetWidth, 0, resetWidth, 13);
    if (appBody_) {
        // The hint sits 8 below the header. The scroll area starts right under it, because its
        // column brings a top margin of 8 itself, so both begin at the same height.
        if (qobject_cast<QLabel*>(appBody_))
            appBody_->setGeometry(0, 13 + 8, width(), std::max(0, below.height() - 21));
        else
            appBody_->setGeometry(0, 13, width(), std::max(0, below.height() - 13));
    }
}

void SoundPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF button = outputButton();
    painter.setBrush(QColor(255, 255, 255, picking_ ? 56 : 36));
    // Slice by slice, blended on this thread (see Slices): the light behind repaints it often.
    Slices::paint(painter, button, Slices::roundRows,
                  [&] { painter.drawRoundedRect(button, button.height() / 2, button.height() / 2); });
    const QRectF tile(button.left() + 5, button.center().y() - 10, 20, 20);
    painter.setBrush(QColor(255, 255, 255, 242));
    painter.drawRoundedRect(tile, 6, 6);
    Sign::paint(painter, OutputRow::glyph(currentSymbol()), 12, tile, Qt::black);
    double x = tile.right() + 7;
    if (!widget_) {
        const QString name = currentName().isEmpty() ? L("Output", "Выход") : currentName();
        painter.setFont(Font::inter(12, QFont::DemiBold));
        painter.setPen(Qt::white);
        // Adding 0.0 makes the whole-number width a double, as std::min() needs two values of one
        // type.
        const double nameWidth = std::min(painter.fontMetrics().horizontalAdvance(name) + 0.0, 150.0);
        // Device names come from outside: plain text, cut to 150.
        painter.drawText(QRectF(x, button.top(), nameWidth + 1, button.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(name, Qt::ElideRight, int(nameWidth) + 1));
        x += nameWidth + 7;
    }
    const QRectF chevron(x, button.center().y() - 5, 10, 10);
    painter.save();
    // The chevron turns about its own centre. save() and restore() keep the move and the rotation
    // away from the sign drawn after it.
    painter.translate(chevron.center());
    if (picking_)
        painter.rotate(180);
    Symbols::paint(painter, QStringLiteral("chevron.down"), chevron.translated(-chevron.center()), QColor(255, 255, 255, 153));
    painter.restore();
    const QRectF sign(button.right() + 10, button.center().y() - 7.5, 15, 15);
    // Below 1 percent the sign shows as muted, even if the output is not.
    Sign::paint(painter, output_.muted() || output_.volume() < 0.01 ? Glyph::mute : Glyph::volume, 15, sign,
                QColor(255, 255, 255, 179));
}
