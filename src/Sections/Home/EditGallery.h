#pragma once

#include "Model/Choices.h"
#include "Sections/Home/WidgetTopic.h"

#include <QList>
#include <QWidget>

#include <optional>

class Config;
class PillButton;
class GalleryCard;
class NotchState;

// The panel under the island while the Home widgets are edited: every widget not in the row
// as a card, grouped behind topic chips, a Done button that ends editing, and a hint
// underneath that turns red while letting go of a carried widget would remove it. It sizes
// itself to the screen and shrinks the cards in three steps until their rows fit below the
// island.
class EditGallery final : public QWidget {
    Q_OBJECT
public:
    EditGallery(NotchState& state, Config& config, QWidget* parent = nullptr);

    // The cards' scale steps.
    static constexpr double scales[] = {0.8, 0.7, 0.6};

    // `widgets` broken into rows of cards at `scale` that fit in `limit`.
    static QList<QList<Widget>> rows(const QList<Widget>& widgets, double limit, double scale);
    // The largest scale whose rows fit in `room`; the smallest when none does.
    static double scale(const QList<Widget>& widgets, double limit, double room);
    // The panel's width on a screen `screenWidth` wide.
    static double panelWidth(double screenWidth) { return std::min(screenWidth - 64, 1120.0); }
    // The widgets not in `row`, in their fixed order, of `topic` when one is chosen.
    static QList<Widget> shown(const QList<Widget>& row, std::optional<WidgetTopic> topic);

    std::optional<WidgetTopic> topic() const { return topic_; }
    void setTopic(std::optional<WidgetTopic> topic);
    QList<GalleryCard*> cards() const;
    QString hint() const;
    QString emptyText() const;
    // The chips (All first, then the topics) and the Done button.
    const QList<PillButton*>& chips() const { return chips_; }
    PillButton* done() const { return done_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void sync();
    QString chipTitle(int chip) const;

    NotchState& state_;
    Config& config_;
    std::optional<WidgetTopic> topic_;
    bool editing_ = false;
    bool removing_ = false;
    QList<GalleryCard*> cards_;
    QList<PillButton*> chips_;
    PillButton* done_ = nullptr;
    QRectF panel_;
    bool empty_ = false;
};
