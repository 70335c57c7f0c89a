/*
 * Draws the terminal card and connects it to the shared shell: a ShellHost holds the live view,
 * while the card and the demo transcript or start-up error are painted underneath. Shell::changed
 * leads to syncShell, which hides the host when reason() has a text for paintEvent to draw.
 * Showing the pane starts the shell first and schedules focusStep afterwards. Since several panes
 * can take turns with one view, focusing goes ahead only while that view is a child of this pane's
 * own host.
 */
#include "Sections/Terminal/TerminalPane.h"

#include "Island/NotchPanel.h"
#include "Island/NotchState.h"
#include "Kit/GlyphButton.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Terminal/ShellHost.h"
#include "Services/Shell.h"
#include "Services/TermTheme.h"

#include <QEnterEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The row of hover buttons on its dark capsule.
class ButtonRow final : public QWidget {
public:
    explicit ButtonRow(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a unit in on each side, the outline one unit wide stays wholly inside the widget.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = capsule.height() / 2;
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
        painter.drawRoundedRect(capsule, radius, radius);
    }
};

// 12.5 pixels at 96 dpi come to 12.5 × 72 / 96 = 9.375 points.
QFont transcriptFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Points at the 96 dpi of the island's pictures keep the half pixel.
    font.setPointSizeF(12.5 * 72 / 96);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

TerminalPane::TerminalPane(NotchState& state, Shell& shell, bool demo, QWidget* parent)
    : QWidget(parent), state_(state), shell_(shell), demo_(demo)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (!demo_) {
        // Making the host moves the view out of whatever pane showed it before, whose filter stays
        // installed; eventFilter tells the panes apart by the view's parent.
        host_ = new ShellHost(shell_.view().widget(), this);
        shell_.view().widget()->installEventFilter(this);
        connect(&shell_, &Shell::changed, this, &TerminalPane::syncShell);
    }

    buttons_ = new ButtonRow(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(3, 0, 3, 0);
    row->setSpacing(0);
    // A form feed is the byte Ctrl+L sends; interactive shells commonly answer it by clearing the
    // screen and drawing their prompt again.
    auto* clear = new GlyphButton(Glyph::eraser, 13, true, [this] { shell_.view().sendText(QStringLiteral("\f")); });
    clear->setToolTip(L("Clear", "Очистить"));
    auto* restart = new GlyphButton(Glyph::reset, 13, true, [this] {
        if (!demo_)
            shell_.restart();
    });
    restart->setToolTip(L("Restart the shell", "Перезапустить оболочку"));
    row->addWidget(clear);
    row->addWidget(restart);
    buttons_->resize(buttons_->sizeHint());
    buttons_->hide();
    syncShell();
}

// A pane 600 wide with a card of 500 puts the card's left edge at (600 - 500) / 2 = 50.
QRectF TerminalPane::cardRect(double width, double paneWidth)
{
    return {(width - paneWidth) / 2, 0, paneWidth, cardHeight};
}

QRectF TerminalPane::contentRect(const QRectF& card) { return card.adjusted(16, 12, -16, -12); }

// With the card's right edge at 550 and a row 60 wide, the row starts at 550 - 8 - 60 = 482.
QRectF TerminalPane::buttonsRect(const QRectF& card, const QSizeF& size)
{
    return {card.right() - 8 - size.width(), card.top() + 8, size.width(), size.height()};
}

const std::array<TerminalPane::Line, 5>& TerminalPane::transcript()
{
    static const std::array<Line, 5> lines{{
        {"~/quillmere", 0.6},
        {"$ make release", 1},
        {"Compiling Quillmere (84 sources)", 0.6},
        {"Build complete! (41.2s)", 1},
        {"$ quillmere", 1},
    }};
    return lines;
}

void TerminalPane::layOut()
{
    const QRectF card = cardRect(width(), state_.paneWidth());
    if (host_)
        host_->setGeometry(contentRect(card).toAlignedRect());
    buttons_->setGeometry(buttonsRect(card, buttons_->sizeHint()).toAlignedRect());
}

void TerminalPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TerminalPane::syncShell()
{
    // A shell that could not start leaves its reason on the card in place of the terminal.
    if (host_)
        host_->setVisible(shell_.running() || shell_.problem().isEmpty());
    update();
}

// Showing again while a focus step is still pending must not queue a second one; the earlier
// showing has already asked for the shell.
void TerminalPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (demo_ || focus_.pending())
        return;
    shell_.startIfNeeded();
    focus_ = Scheduler::shared().after(focusDelay, [this] { focusStep(); });
}

void TerminalPane::focusStep()
{
    if (demo_)
        return;
    // During the delay another pane may have taken the view, and the keyboard must not be pulled
    // towards a terminal shown elsewhere.
    QWidget* view = shell_.view().widget();
    if (view->parentWidget() != host_)
        return;
    // Focus inside a window brings keys only while that window is active, so the window is
    // activated too, an island panel through its own becomeKey.
    if (auto* panel = qobject_cast<NotchPanel*>(view->window()))
        panel->becomeKey();
    else
        view->window()->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
}

// Presses on the terminal are taken by the terminal itself and do not reach mousePressEvent below.
// Returning false lets them go on to it, so selecting text still works.
bool TerminalPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == shell_.view().widget()
        && shell_.view().widget()->parentWidget() == host_)
        focusStep();
    return false;
}

void TerminalPane::mousePressEvent(QMouseEvent* event)
{
    focusStep();
    QWidget::mousePressEvent(event);
}

void TerminalPane::enterEvent(QEnterEvent* event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void TerminalPane::leaveEvent(QEvent* event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void TerminalPane::setHover(bool hover)
{
    // An unchanged state returns early, so the fade is not started twice.
    if (hover_ == hover)
        return;
    hover_ = hover;
    buttons_->raise();
    TransitionLayer::play(buttons_, {BlurFade{0, 0, 1}, Motion::quick}, hover_);
}

void TerminalPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect(width(), state_.paneWidth());
    const TermTheme& theme = TermTheme::current();
    // The card is as tall as the island's content: drawn in slices, on this thread.
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.background);
    Slices::paint(painter, card, Slices::roundRows, [&] { painter.drawRoundedRect(card, 16, 16); });
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.05f), 1));
    // The inset of half the pen's width takes the radius from 16 to 15.5 as well, which keeps the
    // outline concentric with the fill.
    const QRectF edge = card.adjusted(0.5, 0.5, -0.5, -0.5);
    Slices::paint(painter, card, Slices::roundRows, [&] { painter.drawRoundedRect(edge, 15.5, 15.5); });

    const QRectF content = contentRect(card);
    if (demo_) {
        paintTranscript(painter, content);
        return;
    }
    if (const QString text = reason(); !text.isEmpty()) {
        painter.setFont(transcriptFont());
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.8f));
        painter.drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}

QString TerminalPane::reason() const
{
    if (demo_ || shell_.running() || shell_.problem().isEmpty())
        return {};
    return L("The shell could not start: ", "Не удалось запустить оболочку: ") + shell_.problem();
}

void TerminalPane::paintTranscript(QPainter& painter, const QRectF& area)
{
    const QFont font = transcriptFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font, this);
    double y = area.top();
    for (const Line& line : transcript()) {
        painter.setPen(QColor::fromRgbF(1, 1, 1, float(line.opacity)));
        painter.drawText(QRectF(area.left(), y, area.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
            QString::fromUtf8(line.text));
        // With a font 15 high the lines start at 12, 32, 52, 72 and 92, the first 12 being the
        // content margin.
        y += metrics.height() + 5;
    }
}
