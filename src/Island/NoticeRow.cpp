/*
 * Turns a notice into a card made of child widgets and painted texts. A new notice is first cut to
 * a showable length and compared with the one kept; a difference makes rebuild() choose the
 * picture and make the bar and button anew, and layOut() places them from the right edge. Painting
 * uses what rebuild() stored and gives the texts the room that textRight() finds left of those
 * same widgets. A left press followed by enough movement starts a drag of the notice's file.
 */
#include "Island/NoticeRow.h"

#include "Kit/LoadingBar.h"
#include "Kit/SymbolButton.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Platform/NoticeText.h"
#include "Platform/Workspace.h"
#include "Services/AppIcons.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double padding = 14;
constexpr double spacing = 10;
constexpr double buttonSide = 28;

const QColor green = QColor::fromRgbF(0.19f, 0.82f, 0.35f);
const QColor orange = QColor::fromRgbF(1.0f, 0.62f, 0.04f);

QFont titleFont() { return Font::inter(12.5, QFont::Bold); }
QFont detailFont() { return Font::inter(10.5, QFont::Medium); }

// Texts come from other programs in any length; eliding a huge one would take seconds on every
// paint.
Activity::Notice shown(Activity::Notice notice)
{
    notice.title = NoticeText::cut(notice.title);
    notice.detail = NoticeText::cut(notice.detail);
    return notice;
}

} // namespace

NoticeRow::NoticeRow(const Activity::Notice& notice, QWidget* parent) : QWidget(parent), notice_(shown(notice))
{
    setAttribute(Qt::WA_TranslucentBackground);
    rebuild();
}

NoticeRow::Picture NoticeRow::picture(const Activity::Notice& notice)
{
    return pictureOf(notice, !AppIcons::icon(notice.app).isNull());
}

// The first match wins: a file, then the application's icon, then the symbol, and last the warning
// or done sign. A notice whose application has no icon falls through to its symbol.
NoticeRow::Picture NoticeRow::pictureOf(const Activity::Notice& notice, bool appIcon)
{
    if (!notice.file.isEmpty())
        return Picture::file;
    if (appIcon)
        return Picture::app;
    if (!notice.symbol.isEmpty())
        return Picture::symbol;
    return notice.warning ? Picture::warning : Picture::done;
}

void NoticeRow::setNotice(const Activity::Notice& notice)
{
    // Compared after cutting, because notice_ holds cut texts: a long raw title would differ from
    // it every time and rebuild the card for nothing.
    const Activity::Notice cut = shown(notice);
    if (cut == notice_)
        return;
    notice_ = cut;
    rebuild();
}

void NoticeRow::rebuild()
{
    // Deleting these sets the QPointers to null, so layOut() and textRight() skip whatever the new
    // notice does not bring back.
    delete loading_;
    delete open_;
    delete reveal_;
    appIcon_ = notice_.file.isEmpty() ? AppIcons::icon(notice_.app) : QIcon();
    picture_ = pictureOf(notice_, !appIcon_.isNull());
    if (picture_ == Picture::file) {
        if (!thumb_)
            thumb_ = new FileThumb(notice_.file, side, this);
        thumb_->setUrl(notice_.file);
        thumb_->show();
    } else {
        delete thumb_;
    }
    if (notice_.loading) {
        loading_ = new LoadingBar(this);
        // A child added to a parent already on screen stays hidden until shown, as happens when
        // setNotice() rebuilds a visible card.
        loading_->show();
    }
    if (!notice_.file.isEmpty()) {
        // The file comes first: a notice with both a file and an application gets only this
        // button.
        reveal_ = new SymbolButton({QStringLiteral("folder.fill"), 11.5, QFont::DemiBold, 1, 0.26}, buttonSide,
            L("Show in file manager", "Показать в файловом менеджере"), [file = notice_.file] {
                Workspace::shared().reveal(file);
                Activity::shared().dismissNotice();
            }, this);
        reveal_->show();
    } else if (!notice_.app.isEmpty()) {
        open_ = new SymbolButton({QStringLiteral("arrow.up.right"), 10.5, QFont::Bold, 1, 0.16}, buttonSide,
            L("Open the app", "Открыть приложение"), [app = notice_.app] {
                Workspace::shared().open(app);
                Activity::shared().dismissNotice();
            }, this);
        open_->show();
    }
    layOut();
}

void NoticeRow::layOut()
{
    if (thumb_)
        thumb_->move(int(std::round(padding)), int(std::round((height() - side) / 2)));
    // With a width of 300 and one widget 28 wide, right starts at 286, the widget goes to 258 and
    // right ends at 248.
    double right = width() - padding;
    for (QWidget* end : {static_cast<QWidget*>(reveal_), static_cast<QWidget*>(open_), static_cast<QWidget*>(loading_)}) {
        if (!end)
            continue;
        right -= end->width();
        end->move(int(std::round(right)), int(std::round((height() - end->height()) / 2.0)));
        right -= spacing;
    }
    update();
}

double NoticeRow::textRight() const
{
    // Repeats the walk of layOut(), so a widget added to one list has to join the other or the
    // texts run under it. In the same example 248 is left, and the texts end at 232.
    double right = width() - padding;
    for (QWidget* end : {static_cast<QWidget*>(reveal_), static_cast<QWidget*>(open_), static_cast<QWidget*>(loading_)})
        if (end)
            right -= end->width() + spacing;
    // Between the texts and what follows: the spacer, at least 6 wide, with the row's spacing.
    return right - 6 - spacing;
}

void NoticeRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NoticeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(padding, (height() - side) / 2, side, side);
    switch (picture_) {
    case Picture::file:
        // Drawn by the thumbnail view on the card.
        break;
    case Picture::app: {
        painter.drawPixmap(box.toRect(), appIcon_.pixmap(box.size().toSize(), devicePixelRatioF()));
        break;
    }
    case Picture::symbol: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.13f));
        painter.drawEllipse(box);
        const double s = Symbols::side(15);
        Symbols::paint(painter, notice_.symbol, QRectF(box.center() - QPointF(s, s) / 2, QSizeF(s, s)), Qt::white,
            {QFont::DemiBold});
        break;
    }
    case Picture::warning:
    case Picture::done: {
        const bool warning = picture_ == Picture::warning;
        const double s = Symbols::side(20);
        Symbols::paint(painter,
            warning ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill"),
            QRectF(box.center() - QPointF(s, s) / 2, QSizeF(s, s)), warning ? orange : green, {QFont::DemiBold});
        break;
    }
    }

    const double left = box.right() + spacing;
    // The texts start at 56, which leaves them 176 in that example; on a very narrow card the
    // difference is negative and becomes 0.
    const double width = std::max(0.0, textRight() - left);
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF detailMetrics(detailFont());
    const double block = titleMetrics.height() + 2 + detailMetrics.height();
    const double top = (height() - block) / 2;
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(notice_.title, Qt::ElideRight, width));
    painter.setFont(detailFont());
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.5f));
    // The detail loses its middle, so its beginning and end both stay readable.
    painter.drawText(QRectF(left, top + titleMetrics.height() + 2, width, detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(notice_.detail, Qt::ElideMiddle, width));
}

void NoticeRow::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position().toPoint();
}

void NoticeRow::mouseMoveEvent(QMouseEvent* event)
{
    // The distance adds both directions: 6 across and 5 down count as 11.
    if (!pressed_ || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first, so that one press starts one drag at most; exec() returns only when the drag
    // is over.
    pressed_ = false;
    auto* mime = new QMimeData;
    // Without a readable local file the drag still starts, but its data is empty.
    if (notice_.file.isLocalFile() && QFileInfo(notice_.file.toLocalFile()).isReadable())
        mime->setUrls({notice_.file});
    // The drag owns the mime data and Qt deletes the drag itself, so neither is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}
