/*
 * Assembles the settings window's content: a sidebar with search and page list, a divider, and a
 * right side with a bar over the scrolled page. Navigation state lives in nav_, outside the
 * content, so build() can throw all the widgets away after a language or palette change and
 * restore the same place. A new mark updates the bar through syncBar(); the later page change runs
 * showPage(), which replaces the scrolled widget and fades it in through columnShown_.
 */
#include "Settings/Window/SettingsRoot.h"

#include "Kit/Shadow.h"
#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Settings/Controls/PageTitle.h"
#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Pages/AboutPage.h"
#include "Settings/Stage/SettingsStage.h"
#include "Settings/Window/PageList.h"
#include "Settings/Window/PageViews.h"
#include "Settings/Window/SettingsPalette.h"
#include "Settings/Window/SidebarMaterial.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A scroll area that lets its parent's background show: the style fills its viewport with the
// palette's base colour otherwise.
void seeThrough(QScrollArea* scroll)
{
    // The viewport is a widget of its own that paints its own background, so it needs the
    // transparent palette as well as the scroll area.
    QPalette palette = scroll->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(palette);
    scroll->viewport()->setPalette(palette);
    scroll->viewport()->setAutoFillBackground(false);
}

// The rounded search field, outlined while it has the keyboard focus.
class SearchBox final : public QWidget {
public:
    explicit SearchBox(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(30);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(9, 0, 9, 0);
        row->setSpacing(6);
        // Reserves the room where paintEvent() draws the magnifying glass, so the text starts to
        // the right of it.
        row->addSpacing(int(Symbols::side(11.5)));
        field = new QLineEdit(this);
        field->setFrame(false);
        // Focus comes with a click only, so the window does not open with the field active.
        field->setFocusPolicy(Qt::ClickFocus);
        field->setPlaceholderText(L("Search settings", "Поиск настроек"));
        field->setFont(SystemFont::of(12.5));
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette palette = field->palette();
        // The field paints no ground of its own, which leaves the box's rounded fill visible
        // behind the text.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, SettingsPalette::primary());
        palette.setColor(QPalette::PlaceholderText, SettingsPalette::tertiary());
        field->setPalette(palette);
        // Focus events go to the field, not to this box. Watching them lets the box repaint and so
        // show or drop its outline.
        field->installEventFilter(this);
        row->addWidget(field, 1);
    }

    QLineEdit* field;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        // The event is passed on, so the field still handles its own focus change.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, 9, 9);
        painter.fillPath(shape, SettingsPalette::primary(0.07));
        if (field->hasFocus()) {
            QPainterPath inner;
            // A pen 1.5 wide reaches 0.75 to either side of its path. Moving the path in by that
            // much, and the radius from 9 to 8.25, keeps the outline from being cut at the
            // widget's edge.
            inner.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 8.25, 8.25);
            painter.setPen(QPen(SettingsPalette::primary(0.45), 1.5));
            painter.drawPath(inner);
        }
        const double side = Symbols::side(11.5);
        Symbols::paint(painter, QStringLiteral("magnifyingglass"), QRectF(9, (height() - side) / 2, side, side),
            SettingsPalette::secondary(), {QFont::Medium});
    }
};

// The back and forward buttons sit together on one faint capsule.
class BarButtons final : public QWidget {
public:
    // Exactly two BarButton widths, 34 + 34, with the radius below at half the height to give
    // round ends.
    explicit BarButtons(QWidget* parent) : QWidget(parent) { setFixedSize(68, 28); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(capsule, SettingsPalette::primary(0.06));
    }
};

class BarButton final : public QToolButton {
public:
    BarButton(const QString& symbol, QWidget* parent) : QToolButton(parent), symbol_(symbol)
    {
        setFixedSize(34, 28);
        setAutoRaise(true);
    }

protected:
    // Replaces the style's drawing entirely, so hover and pressed states have no look of their
    // own; a disabled button differs by its fainter glyph.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = Symbols::side(12);
        QRectF glyph(0, 0, side, side);
        glyph.moveCenter(QRectF(rect()).center());
        Symbols::paint(painter, symbol_, glyph, isEnabled() ? SettingsPalette::primary() : SettingsPalette::primary(0.25), {QFont::DemiBold});
    }

private:
    QString symbol_;
};

// The page column's holder, which also lays the stage's coloured shadow under it (the stage
// itself cannot draw beyond its own edges).
class PageHolder final : public QWidget {
public:
    PageHolder() = default;
    // Stays null on pages without a stage, and turns null by itself if the stage is destroyed
    // first.
    QPointer<SettingsStage> stage;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!stage)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stage sits deeper in the widget tree, so its corner is mapped into this widget's
        // coordinates before painting.
        const QRectF box(stage->mapTo(this, QPoint()), QSizeF(stage->size()));
        QColor color = SettingsPages::color(stage->page());
        color.setAlphaF(0.3f);
        // The corner radius equals StageBackdrop::radius, so the shadow follows the stage's
        // rounded outline.
        shadow_.paint(painter, SmoothCorners::path(box, 18), color, 20, QPointF(0, 10));
    }

private:
    Shadow shadow_;
};

// The line between the sidebar and the page, over the ground grey.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The line's colour is translucent, so the ground is laid first to give it something to
        // blend with.
        painter.fillRect(rect(), SettingsPalette::ground());
        painter.fillRect(rect(), SettingsPalette::primary(0.1));
    }
};

class Ground final : public QWidget {
public:
    explicit Ground(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), SettingsPalette::ground()); }
};

} // namespace

SettingsRoot::SettingsRoot(QWidget* parent) : QWidget(parent)
{
    // This outer layout outlives rebuilds; build() swaps the single content widget inside it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
    connect(&Config::shared(), &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::language)
            rebuildSoon();
    });
    connect(&nav_, &SettingsNav::markedChanged, this, &SettingsRoot::syncBar);
    connect(&nav_, &SettingsNav::historyChanged, this, &SettingsRoot::syncBar);
    // showPage() runs inside the animation scope so that its final change of columnShown_ takes
    // this curve.
    connect(&nav_, &SettingsNav::pageChanged, this, [this] { withAnimation(Curve::easeOut(0.14), [&] { showPage(); }); });
    columnShown_.onChange([this] {
        QWidget* holder = scroll_ ? scroll_->widget() : nullptr;
        if (!holder)
            return;
        const double shown = columnShown_.value();
        // The effect exists only while the column fades. At full opacity it is removed, which also
        // deletes it, and the page is painted directly again.
        if (shown >= 1) {
            holder->setGraphicsEffect(nullptr);
            return;
        }
        // A new page brings a new holder without an effect, so one is made at the first step of
        // the fade and reused for the steps after it.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(holder->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(holder);
            holder->setGraphicsEffect(effect);
        }
        effect->setOpacity(std::clamp(shown, 0.0, 1.0));
    });
}

void SettingsRoot::changeEvent(QEvent* event)
{
    // Labels and the search field receive their colours when they are built, so repainting alone
    // would leave the old ones in place.
    if (event->type() == QEvent::ApplicationPaletteChange)
        rebuildSoon();
    QWidget::changeEvent(event);
}

void SettingsRoot::rebuildSoon()
{
    // The change may come from a control inside the content (a language chip), whose handler is
    // still running: the old content is deleted only on the next turn of the event loop.
    if (rebuildQueued_)
        return;
    // Folds several requests into one: a language and a palette change in the same turn lead to a
    // single build.
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before building, so a change that arrives during the build can queue another.
        rebuildQueued_ = false;
        build();
    });
}

void SettingsRoot::build()
{
    // Takes the whole widget tree with it, including the sidebar, the bar and the shown page. The
    // calls at the end come last because syncBar() needs the new buttons and showPage() needs the
    // new scroll area.
    delete content_;
    content_ = new QWidget(this);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeSidebar());
    row->addWidget(new Divider(content_));
    row->addWidget(makeRight(), 1);
    layout()->addWidget(content_);
    syncBar();
    showPage();
}

QWidget* SettingsRoot::makeSidebar()
{
    auto* sidebar = new SidebarMaterial(content_);
    sidebar->setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(10, 14, 10, 10);
    column->setSpacing(0);

    auto* box = new SearchBox(sidebar);
    search_ = box->field;
    // Restores the search after a rebuild. The text is set before the signal is connected, so it
    // is not reported back as a new query.
    search_->setText(nav_.query());
    connect(search_, &QLineEdit::textChanged, &nav_, &SettingsNav::setQuery);
    column->addWidget(box);
    column->addSpacing(12);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 12);
    header->setSpacing(10);
    auto* icon = new QLabel(sidebar);
    icon->setFixedSize(36, 36);
    icon->setPixmap(QApplication::windowIcon().pixmap(36, 36));
    icon->setScaledContents(true);
    header->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addStretch(1);
    names->addWidget(TextLabel::make(QStringLiteral("Quillmere"), SystemFont::of(13, QFont::DemiBold), SettingsPalette::primary(), sidebar));
    names->addWidget(TextLabel::make(AboutPage::version(), SystemFont::of(10.5), SettingsPalette::secondary(), sidebar));
    names->addStretch(1);
    header->addLayout(names, 1);
    column->addLayout(header);

    auto* scroll = new QScrollArea(sidebar);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bars does not stop the list from scrolling with the wheel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    seeThrough(scroll);
    // Created without a parent because setWidget() takes ownership. The list reads the current
    // query itself, so a restored search is already applied to it.
    list_ = new PageList(nav_);
    scroll->setWidget(list_);
    // The scroll area fills what it is given with the window colour; the material shows instead.
    list_->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return sidebar;
}

QWidget* SettingsRoot::makeRight()
{
    auto* right = new Ground(content_);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(right);
    bar->setFixedHeight(52);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(14, 0, 14, 0);
    barRow->setSpacing(6);
    auto* buttons = new BarButtons(bar);
    auto* pair = new QHBoxLayout(buttons);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(0);
    back_ = new BarButton(QStringLiteral("chevron.left"), buttons);
    forward_ = new BarButton(QStringLiteral("chevron.right"), buttons);
    pair->addWidget(back_);
    pair->addWidget(forward_);
    // The buttons need no range check of their own, as step() ignores a move past either end.
    connect(back_, &QToolButton::clicked, &nav_, [this] { nav_.step(-1); });
    connect(forward_, &QToolButton::clicked, &nav_, [this] { nav_.step(1); });
    barRow->addWidget(buttons);
    barRow->addSpacing(6);
    // Left empty here; syncBar() fills it once both sides are built.
    barTitle_ = TextLabel::make(QString(), SystemFont::of(14, QFont::Bold), SettingsPalette::primary(), bar);
    barRow->addWidget(barTitle_);
    barRow->addStretch(1);
    column->addWidget(bar);

    scroll_ = new QScrollArea(right);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    seeThrough(scroll_);
    column->addWidget(scroll_, 1);
    return right;
}

void SettingsRoot::syncBar()
{
    if (!back_)
        return;
    back_->setEnabled(nav_.canGoBack());
    forward_->setEnabled(nav_.canGoForward());
    // Uses the marked page, not the shown one, so the title answers a click at once while the
    // column below follows after the delay.
    barTitle_->setText(SettingsPages::title(nav_.marked()));
}

void SettingsRoot::showPage()
{
    const SettingsPage page = nav_.page();
    // Has no parent until setWidget() below adopts it. That call also deletes the previous holder
    // together with its column and stage.
    auto* holder = new PageHolder;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(30, 14, 30, 30);
    auto* column = new QWidget(holder);
    column->setMaximumWidth(780);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(22);
    // The old stage goes away with the old holder, and the new page may have none.
    stage_ = nullptr;
    if (SettingsPages::hasStage(page)) {
        stage_ = new SettingsStage(page, column);
        holder->stage = stage_;
        stack->addWidget(stage_);
    }
    if (page != SettingsPage::about)
        stack->addWidget(new PageTitle(page, column));
    stack->addWidget(PageViews::make(page, column));
    stack->addStretch(1);
    // The side stretches are tiny beside the column's 1000, so the column takes nearly all the
    // width until it reaches 780. Beyond that the surplus is shared equally: with 940 available,
    // about 80 remains on either side.
    centre->addStretch(1);
    centre->addWidget(column, 1000);
    centre->addStretch(1);
    column_ = column;
    scroll_->setWidget(holder);
    // Has to follow setWidget(), which switches the background fill on.
    holder->setAutoFillBackground(false);
    // Comes after setWidget() so that the change handler finds the new holder; the column starts
    // transparent and then heads for full opacity.
    columnShown_.snap(0.0);
    columnShown_.set(1.0);
    // The scroll bar belongs to the scroll area and outlives the page, so without this a new page
    // could open at the old one's offset.
    scroll_->verticalScrollBar()->setValue(0);
}
