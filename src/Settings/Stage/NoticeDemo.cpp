/*
 * Shows sample notices arriving on a miniature island, going through the sources that are not
 * muted for three ticks each. refresh() picks the sample, sizes the island, makes a real card
 * widget when the sender changes and starts the card's transition. While that transition runs,
 * drawCard() renders the card into it; once it has settled, the live child item is shown instead.
 * If messages are off or no source is left, the island stays closed and a caption says so.
 */
#include "Settings/Stage/NoticeDemo.h"

#include "Island/NoticeRow.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Services/Inbox.h"
#include "Settings/Stage/StageMiniatures.h"

#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QUuid>

namespace {

// At a scale of 0.78 the card is about 257 wide, which fits the open island's 262.
constexpr double cardWidth = 330;
constexpr double cardScale = 0.78;

} // namespace

NoticeDemo::NoticeDemo(Config& config, QWidget* canvas)
    : StageDemo(canvas), config_(config), size_(motion(), QSizeF(112, 16)), radius_(motion(), 7.0),
      cardMove_(motion(), [this](QPainter& painter, const QVariant& key) { drawCard(painter, key.toString()); },
          Motion::focus()),
      caption_(
          motion(),
          [this](QPainter& painter, const QVariant& key) {
              StageCaption::paint(painter, boundingRect(), key.toString());
          },
          std::nullopt, StageTransition::Content::fixed)
{
    // The live card shows once it has come in; while it moves, its picture stands in for it.
    cardMove_.onChange([this] {
        // There is no item until the first card has been made, and the transition can report
        // changes before that.
        if (cardItem_)
            cardItem_->setVisible(cardMove_.settled());
    });
    size_.setTolerance(unseen);
    radius_.setTolerance(unseen);
    withoutAnimation([&] { refresh(); });
    connect(&config_, &Config::changed, this, [this] {
        refresh();
        changed();
    });
}

NoticeDemo::Sample NoticeDemo::sampleOf(const QString& source)
{
    if (source == QLatin1String("telegram"))
        return {QStringLiteral("paperplane.fill"), L("Friend", "Друг"),
            L("Are you free tonight?", "Ты сегодня вечером свободен?"), QStringLiteral("ru.keepcoder.Telegram")};
    if (source == QLatin1String("whatsapp"))
        return {QStringLiteral("phone.bubble.fill"), L("Family", "Семья"), L("Dinner at seven", "Ужин в семь"),
            QStringLiteral("net.whatsapp.WhatsApp")};
    if (source == QLatin1String("calls"))
        return {QStringLiteral("phone.fill"), L("Colleague", "Коллега"), L("Incoming call", "Входящий вызов"), {}};
    if (source == QLatin1String("discord"))
        return {QStringLiteral("gamecontroller.fill"), QStringLiteral("Discord"),
            L("Join the voice channel", "Заходи в голосовой канал"), QStringLiteral("com.hnc.Discord")};
    if (source == QLatin1String("mail"))
        return {QStringLiteral("envelope.fill"), L("Mail", "Почта"), L("Your order has shipped", "Ваш заказ отправлен"),
            QStringLiteral("com.apple.mail")};
    // An id that matches none of the above gets this general message, with no app set, so a new
    // source still has a sample.
    return {QStringLiteral("message.fill"), L("Neighbour", "Сосед"), L("See you tomorrow!", "До завтра!"), {}};
}

std::optional<NoticeDemo::Sample> NoticeDemo::sample(int tick, bool liveMessages, const QSet<QString>& muted)
{
    if (!liveMessages)
        return std::nullopt;
    // Muted sources are taken out before the tick is applied, so the rest follow one another
    // without empty turns.
    QStringList left;
    for (const Inbox::Source& source : Inbox::sources())
        if (!muted.contains(source.id))
            left.append(source.id);
    if (left.isEmpty())
        return std::nullopt;
    // With two sources left, ticks 0 to 2 show the first, 3 to 5 the second, and tick 7 gives 7 /
    // 3 = 2, 2 % 2 = 0, the first again.
    return sampleOf(left[(std::max(tick, 0) / 3) % left.size()]);
}

void NoticeDemo::refresh()
{
    const std::optional<Sample> now = sample(tick(), config_.liveMessages(), config_.mutedApps());
    const bool shown = now && cardShown(tick());
    size_.set(shown ? QSizeF(262, 64) : QSizeF(112, 16));
    radius_.set(shown ? 17.0 : 7.0);
    // The title tells one card from another, so a language change that alters it also brings a new
    // card. While nothing is shown the old card is kept, and it is used again if the same sender
    // returns.
    if (shown && (!card_ || card_->notice().title != now->title)) {
        // A new sender gets a new card, as the island replaces rather than rewrites it.
        leaving_ = cardItem_;
        Activity::Notice notice;
        notice.id = QUuid::createUuid();
        notice.title = now->title;
        notice.detail = now->text;
        notice.symbol = now->symbol;
        notice.app = now->app;
        card_ = new NoticeRow(notice);
        card_->setAttribute(Qt::WA_TranslucentBackground);
        card_->resize(int(cardWidth), int(NoticeRow::cardHeight));
        cardItem_ = new QGraphicsProxyWidget(this);
        cardItem_->setWidget(card_);
        // Scaling about the centre lets setPos() below work with the unscaled size: the card's
        // middle lands on the stage's centre line at 20 + 22 = 42.
        cardItem_->setTransformOriginPoint(cardWidth / 2, NoticeRow::cardHeight / 2);
        cardItem_->setScale(cardScale);
        // Hidden at first, so the live card does not appear at its final place before its
        // transition has brought it in.
        cardItem_->setVisible(false);
    }
    if (cardItem_)
        cardItem_->setPos(boundingRect().center().x() - cardWidth / 2, 20 + 22 - NoticeRow::cardHeight / 2);
    // Mapping to the parent includes the scale and position, so this has to come after setPos().
    // The transition then gets the box the card really covers on the stage.
    const QRectF cardBox = cardItem_ ? cardItem_->mapRectToParent(cardItem_->boundingRect()) : QRectF();
    cardMove_.show(shown ? QVariant(now->title) : QVariant(), cardBox);
    // The old card has to outlast show(), as drawCard() looks in leaving_ for the title that is
    // going. Deleting the proxy item also deletes the card widget in it.
    delete leaving_;
    leaving_ = nullptr;
    if (cardItem_)
        cardItem_->setVisible(cardMove_.settled());
    // The caption stays empty while there is a sample, even on ticks when its card is not shown,
    // so it does not flicker between cards.
    const QString caption = now ? QString() : L("Turned off", "Выключено");
    caption_.show(caption.isEmpty() ? QVariant() : QVariant(caption),
        StageCaption::frame(boundingRect(), caption).adjusted(-1, -1, 1, 1));
}

void NoticeDemo::drawCard(QPainter& painter, const QString& title) const
{
    // During a change of sender both cards exist, and the title says which one the transition is
    // asking for. If neither has it, nothing is drawn.
    for (QGraphicsProxyWidget* item : {leaving_, cardItem_}) {
        auto* card = item ? qobject_cast<NoticeRow*>(item->widget()) : nullptr;
        if (!card || card->notice().title != title)
            continue;
        painter.save();
        // Adding the item's transform to the painter's puts the rendered card at the scale and
        // place of the live item, so the switch between them does not jump.
        painter.setTransform(item->itemTransform(this), true);
        // DrawChildren without the window background flag keeps the card's surroundings
        // transparent, so the island shows through.
        card->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.restore();
        return;
    }
}

bool NoticeDemo::moving() const
{
    return size_.moving() || radius_.moving() || cardMove_.moving()
        || caption_.moving();
}

QRegion NoticeDemo::area(double time) const
{
    const QSizeF size = size_.valueAt(time);
    // The card's and caption's own regions are joined to the island's, which covers the three
    // things draw() paints.
    return QRegion(MiniIsland::area(QPointF(boundingRect().center().x(), 0), size.width(), size.height()).toAlignedRect())
        + cardMove_.area(time) + caption_.area(time);
}

void NoticeDemo::draw(QPainter& painter)
{
    const QPointF top(boundingRect().center().x(), 0);
    const QSizeF size = size_.value();
    island_.paint(painter, top, size.width(), size.height(), radius_.value(), false, 0.5);
    cardMove_.paint(painter);
    caption_.paint(painter);
}
