#pragma once

#include "Motion/Animated.h"
#include "Services/Clipboard.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class ClipCard;
class ClipLine;
class Config;
class KindChip;
class ModeButton;
class NotchState;
class QAbstractButton;
class QLineEdit;
class QPainter;
class Scroll;

// The Clipboard section: the history as a row of cards, or as a list under a header with a
// search field, kind chips, Clear and the mode button. The search text and the chosen kind
// live as long as the view and apply only to the list.
class ClipboardView final : public QWidget {
    Q_OBJECT
public:
    ClipboardView(NotchState& state, Clipboard& clipboard, Config& config, QWidget* parent = nullptr);

    QString query() const { return query_; }
    void setQuery(const QString& query);
    std::optional<Clipboard::Kind> filter() const { return filter_; }
    void setFilter(std::optional<Clipboard::Kind> kind);
    QList<Clipboard::Item> shown() const;

    // What the section lists: everything in cards mode; in list mode the items of the kind
    // chosen (all for none) whose preview holds the search text.
    static QList<Clipboard::Item> shown(const QList<Clipboard::Item>& items, bool list,
        std::optional<Clipboard::Kind> filter, const QString& query);
    // The mode button's count: the items beyond the first four, over the whole history.
    static int more(int count) { return std::max(count - 4, 0); }

    QLineEdit* searchField() const { return search_; }
    ModeButton* modeButton() const { return mode_; }
    QAbstractButton* clearButton() const;
    QList<KindChip*> chips() const { return chips_; }
    QList<ClipCard*> cards() const;
    QList<ClipLine*> lines() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool listMode() const;
    void switchMode();
    void refresh();
    void layOut();
    void placeMode(const QRectF& frame);
    void paintList(QPainter& painter);
    void paintCards(QPainter& painter);
    // The empty state, centred in `space`.
    void paintNothing(QPainter& painter, const QRectF& space) const;

    NotchState& state_;
    Clipboard& clipboard_;
    Config& config_;
    QString query_;
    std::optional<Clipboard::Kind> filter_;
    // The two layouts, each in its mode's height; one shows at a time.
    QWidget* cardsLayout_;
    QWidget* listLayout_;
    QLineEdit* search_;
    QList<KindChip*> chips_;
    QAbstractButton* clear_;
    ModeButton* mode_;
    QWidget* cardRow_;
    QWidget* lineColumn_;
    Scroll* cardScroll_;
    Scroll* lineScroll_;
    // Views kept by item id, so a card's confirmation survives changes of the history.
    QHash<QUuid, ClipCard*> cardViews_;
    QHash<QUuid, ClipLine*> lineViews_;
    QList<QUuid> order_;
    // The mode shown last, to tell a switch of mode from a change of items.
    bool list_ = false;
    // The mode button's frame: it travels between the end of the cards row and the header's.
    Animated<QRectF> modeFrame_{this};
};
