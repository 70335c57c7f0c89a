#pragma once

#include "Motion/Animated.h"
#include "Settings/Stage/IslandPicture.h"
#include "Settings/Stage/StageDemo.h"
#include "Settings/Stage/StageTransition.h"

#include <QStringList>

#include <array>
#include <memory>

// The Terminal page's stage: a small terminal inside the island typing a four-line transcript,
// one more line each beat, six beats a round.
class TerminalDemo final : public StageDemo {
    Q_OBJECT
public:
    explicit TerminalDemo(QWidget* canvas);

    static QStringList lines();
    static int shownLines(int tick, int count);

    bool moving() const override;
    QRegion area(double time) const override;

protected:
    void refresh() override;
    void draw(QPainter& painter) override;

private:
    // The terminal's screen inside the island, and where its line `index` stands.
    QRectF screen() const;
    QRectF line(int index) const;

    // Each line fades in and out on its own as the transcript grows and starts again.
    std::array<std::unique_ptr<StageTransition>, 4> lines_;
    Animated<double> caretTop_;
    IslandPicture island_;
};
