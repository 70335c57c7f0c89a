/*
 * Offers the formats one file can be converted to and starts the chosen conversion on the shelf.
 * The shelf's changed signal drives sync, which locks the controls while a conversion runs. The
 * result comes back through a callback that holds no pointer to the picker, so it is still
 * reported if the widget has been destroyed by then. Both leaving and finishing clear the
 * converting state inside an animation.
 */
#include "Sections/Tray/ConvertPicker.h"

#include "Island/NotchState.h"
#include "Kit/FileThumb.h"
#include "Model/AppLanguage.h"
#include "Model/FileName.h"
#include "Model/Font.h"
#include "Platform/Clock.h"
#include "Sections/Tray/FormatTile.h"
#include "Sections/Tray/XmarkButton.h"
#include "Services/Activity.h"
#include "Services/ByteCount.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QString nameOf(const QUrl& file) { return shownFileName(file); }

constexpr double noticeSeconds = 5.5;

} // namespace

ConvertPicker::ConvertPicker(const QUrl& file, NotchState& state, Shelf& shelf, QWidget* parent)
    : QWidget(parent), file_(file), state_(state), shelf_(shelf), thumb_(new FileThumb(file, 34, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    back_ = new XmarkButton(24, 9, [this] {
        state_.holdUntil = Clock::fromNow(0.8);
        withAnimation(Motion::soft, [this] { state_.setConverting(std::nullopt); });
    }, this);
    // The format is captured by value because the tile's callback outlives the loop's reference.
    for (const Shelf::Format& format : Shelf::formats(file))
        tiles_.append(new FormatTile(format, [this, format] { convert(format); }, this));
    connect(&shelf_, &Shelf::changed, this, &ConvertPicker::sync);
    // Covers a picker opened while the shelf is already running, when no change signal has come
    // yet.
    sync();
}

void ConvertPicker::sync()
{
    back_->setEnabled(!shelf_.running());
    for (FormatTile* tile : tiles_)
        tile->setRunning(shelf_.running());
}

void ConvertPicker::convert(const Shelf::Format& format)
{
    if (shelf_.running())
        return;
    // Ten minutes is only an upper bound: finished() pulls the hold back to the present.
    state_.holdUntil = Clock::fromNow(600);
    // Measured before the conversion starts, so the notice can compare it with the result's size.
    const QString before = byteCountText(Shelf::bytes(file_));
    QPointer<NotchState> state(&state_);
    shelf_.convert(file_, format, [state, file = file_, format, before](std::optional<QUrl> result) {
        finished(state, file, format, before, result);
    });
}

// Failure is handled first, since both later cases dereference the result.
ConvertPicker::Outcome ConvertPicker::outcome(const QUrl& source, const Shelf::Format& format, const QString& sizeBefore,
    const std::optional<QUrl>& result)
{
    if (!result)
        return {L("Could not convert", "Не удалось преобразовать"), nameOf(source), QUrl(), true};
    if (format.shrinks)
        return {L("Compressed", "Сжато"), sizeBefore + QStringLiteral(" \u2192 ") + byteCountText(Shelf::bytes(*result)), *result,
            false};
    return {L("Converted to ", "Преобразовано в ") + format.id, nameOf(*result), *result, false};
}

// The notice appears even when the state is gone; only the state's own updates depend on the
// guarded pointer.
void ConvertPicker::finished(QPointer<NotchState> state, const QUrl& source, const Shelf::Format& format,
    const QString& sizeBefore, const std::optional<QUrl>& result)
{
    if (state) {
        state->holdUntil = Clock::now();
        withAnimation(Motion::soft, [&] { state->setConverting(std::nullopt); });
    }
    const Outcome notice = outcome(source, format, sizeBefore, result);
    Activity::shared().show(notice.title, notice.detail, notice.file, notice.warning, QString(), QString(), noticeSeconds);
    if (state)
        state->close();
}

void ConvertPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Tiles share the width left after the gaps: at width 340, three tiles get (340 - 16) / 3 = 108
// each and start at 0, 116 and 232.
void ConvertPicker::layOut()
{
    // A header row 34 high under 2 of padding, then 10 of space and the format area.
    const double header = 2 + 34;
    thumb_->setGeometry(0, 2, 34, 34);
    back_->move(width() - back_->width(), int(2 + (34 - back_->height()) / 2.0));
    const double top = header + 10;
    const double spacing = 8;
    const double count = tiles_.size();
    // Without tiles the division would be by zero.
    const double tile = count > 0 ? (width() - spacing * (count - 1)) / count : 0;
    for (int i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setGeometry(QRectF(i * (tile + spacing), top, tile, height() - top).toAlignedRect());
}

void ConvertPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = 34 + 10;
    // Width 340 with a button 24 wide leaves 340 - 44 - 8 - 24 = 264 for the text; longer names
    // lose their middle, keeping the extension visible.
    const double room = width() - left - 8 - back_->width();
    const QFont nameFont = Font::inter(12.5, QFont::Bold);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left, 2 + 2, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(nameFont).elidedText(nameOf(file_), Qt::ElideMiddle, room));
    painter.setFont(Font::inter(10.5, QFont::Medium));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.45f));
    painter.drawText(QRectF(left, 2 + 20, room, 14), Qt::AlignLeft | Qt::AlignVCenter, byteCountText(Shelf::bytes(file_)));
    if (tiles_.isEmpty()) {
        painter.setFont(Font::inter(11.5, QFont::Medium));
        // Fills the area the tiles would take, so 46 must match the top computed in layOut(); the
        // dimmed pen of the size line still applies.
        painter.drawText(QRectF(0, 46, width(), height() - 46), Qt::AlignCenter,
            L("This kind of file cannot be converted yet", "Этот тип файлов пока нельзя преобразовать"));
    }
}
