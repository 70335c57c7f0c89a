/*
 * Shows the first three files of the shelf as thumbnails above a count, or a hint in a dashed
 * outline while the shelf is empty; a click opens the tray pane if the settings show it. A change
 * of the shelf sets the outline's fade going and runs syncThumbs, which fits the thumbnails to the
 * files. They are child widgets, so paintEvent draws only the background, the outline and the
 * text. layOut and paintEvent work out the column's top separately and must agree.
 */
#include "Sections/Home/Widgets/TrayWidget.h"

#include "Island/NotchState.h"
#include "Kit/FileThumb.h"
#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Platform/Clock.h"
#include "Services/Shelf.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double thumbSide = 46;
constexpr double padding = 5;

} // namespace

TrayWidget::TrayWidget(NotchState& state, Shelf& shelf, Config& config, QWidget* parent)
    : QAbstractButton(parent), state_(state), shelf_(shelf), config_(config)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &TrayWidget::clicked);
    connect(&shelf_, &Shelf::changed, this, [this] {
        withAnimation(Motion::soft, [this] { dashes_.set(shelf_.items().isEmpty() ? 1.0 : 0.0); });
        syncThumbs();
    });
    // The first state is set without animation; only later changes of the shelf fade the outline.
    dashes_.snap(shelf_.items().isEmpty() ? 1.0 : 0.0);
    syncThumbs();
}

QString TrayWidget::countText(int count)
{
    return L("Files in the tray: ", "Файлов в трее: ") + QString::number(count);
}

void TrayWidget::clicked()
{
    if (!config_.showTray())
        return;
    // Set before the pane changes, so whatever reacts to the change already finds the hold in
    // place.
    state_.holdUntil = Clock::fromNow(0.8);
    withAnimation(Motion::pane, [this] { state_.setPane(Pane::tray); });
}

void TrayWidget::syncThumbs()
{
    const QList<QUrl> kept = shelf_.items().mid(0, 3);
    // Thumbnails are reused by position. Going from three files to one drops the last two and
    // gives the first its new address. takeLast removes them from the list at once, so layOut
    // skips them though deleteLater frees them later.
    while (thumbs_.size() > kept.size())
        thumbs_.takeLast()->deleteLater();
    for (int i = 0; i < kept.size(); ++i) {
        if (i < thumbs_.size()) {
            thumbs_[i]->setUrl(kept[i]);
            continue;
        }
        auto* thumb = new FileThumb(kept[i], thumbSide, this);
        // A child added to a parent already on screen stays hidden until it is shown.
        thumb->show();
        thumbs_.append(thumb);
    }
    layOut();
    update();
}

void TrayWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    layOut();
}

void TrayWidget::layOut()
{
    // The row of thumbnails, 8 above the count line, centred as one column.
    const double row = thumbs_.size() * thumbSide + std::max<qsizetype>(0, thumbs_.size() - 1) * 7;
    // The column is 46 + 8 + 14 = 68 high, so a widget 112 high has its thumbnails at 22.
    const double top = height() / 2.0 - (thumbSide + 8 + 14) / 2;
    // Three thumbnails make a row of 3 * 46 + 2 * 7 = 152, each starting 53 after the one before.
    for (int i = 0; i < thumbs_.size(); ++i)
        thumbs_[i]->setGeometry(QRectF(width() / 2.0 - row / 2 + i * (thumbSide + 7), top, thumbSide, thumbSide).toAlignedRect());
}

void TrayWidget::enterEvent(QEnterEvent* event)
{
    withAnimation(Motion::quick, [this] { hover_.set(1); });
    QAbstractButton::enterEvent(event);
}

void TrayWidget::leaveEvent(QEvent* event)
{
    withAnimation(Motion::quick, [this] { hover_.set(0); });
    QAbstractButton::leaveEvent(event);
}

void TrayWidget::paintEvent(QPaintEvent*)
{
    const QRectF box = QRectF(rect()).adjusted(0, padding, 0, -padding);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip_.apply(painter, box);
    painter.fillPath(SmoothCorners::path(box, 18), QColor::fromRgbF(1, 1, 1, float(0.05 + 0.05 * hover_.value())));
    const double dashes = std::clamp(dashes_.value(), 0.0, 1.0);
    if (dashes > 0) {
        QPen pen(QColor::fromRgbF(1, 1, 1, float(0.2 * dashes)), 1, Qt::CustomDashLine);
        pen.setDashPattern({5, 5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The inset of half a pixel keeps the 1 wide line inside the background's edge, and the
        // radius shrinks by the same half to follow its corners.
        painter.drawPath(SmoothCorners::path(box.adjusted(0.5, 0.5, -0.5, -0.5), 17.5));
    }
    const QRectF label = box.adjusted(10, 0, -10, 0);
    const QColor faint = QColor::fromRgbF(1, 1, 1, 0.4f);
    if (shelf_.items().isEmpty()) {
        const QFont font = Font::inter(10.5, QFont::Medium);
        const QString hint = L("Drag files to the top of the screen", "Перетащите файлы к верхнему краю экрана");
        // The height of 1000 is only room to wrap in; the measured height then centres symbol and
        // hint as one column.
        const QRectF text = QFontMetricsF(font).boundingRect(QRectF(0, 0, label.width(), 1000), Qt::AlignHCenter | Qt::TextWordWrap, hint);
        const double symbol = Symbols::side(21);
        const double top = label.center().y() - (symbol + 8 + text.height()) / 2;
        Symbols::paint(painter, QStringLiteral("tray.and.arrow.down.fill"), QRectF(label.center().x() - symbol / 2, top, symbol, symbol),
            faint, {QFont::DemiBold});
        painter.setFont(font);
        painter.setPen(faint);
        painter.drawText(QRectF(label.left(), top + symbol + 8, label.width(), text.height()), Qt::AlignHCenter | Qt::TextWordWrap, hint);
        return;
    }
    // layOut's top plus the thumbnail and the gap: 22 + 46 + 8 = 76 in a widget 112 high.
    const double top = height() / 2.0 - (thumbSide + 8 + 14) / 2 + thumbSide + 8;
    painter.setFont(Font::inter(11, QFont::DemiBold));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    // Counts the whole shelf: five files show three thumbnails and the number 5.
    painter.drawText(QRectF(label.left(), top, label.width(), 14), Qt::AlignCenter, countText(int(shelf_.items().size())));
}
