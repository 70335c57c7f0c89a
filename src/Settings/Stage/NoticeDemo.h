#pragma once

#include "Island/NoticeRow.h"
#include "Motion/Animated.h"
#include "Settings/Stage/IslandPicture.h"
#include "Settings/Stage/StageDemo.h"
#include "Settings/Stage/StageTransition.h"

#include <QSet>
#include <QPointer>

#include <optional>

class Config;
class QGraphicsProxyWidget;

// The Notifications page's stage: the island's real notice card with a sample message from each
// messaging source that is not muted in turn, two beats shown and one closed.
class NoticeDemo final : public StageDemo {
    Q_OBJECT
public:
    struct Sample {
        QString symbol;
        QString title;
        QString text;
        QString app; // empty when the sample names no application
        bool operator==(const Sample&) const = default;
    };

    NoticeDemo(Config& config, QWidget* canvas);

    static std::optional<Sample> sample(int tick, bool liveMessages, const QSet<QString>& muted);
    static Sample sampleOf(const QString& source);
    // The card shows on the first two beats of every three.
    static bool cardShown(int tick) { return tick % 3 != 2; }

    NoticeRow* card() const { return card_; }

    bool moving() const override;
    QRegion area(double time) const override;

protected:
    void refresh() override;
    void draw(QPainter& painter) override;

private:
    void drawCard(QPainter& painter, const QString& title) const;

    Config& config_;
    Animated<QSizeF> size_;
    Animated<double> radius_;
    QPointer<NoticeRow> card_;
    QGraphicsProxyWidget* cardItem_ = nullptr;
    // The card of the sender before, kept while its picture is taken.
    QGraphicsProxyWidget* leaving_ = nullptr;
    StageTransition cardMove_;
    StageTransition caption_;
    IslandPicture island_;
};
