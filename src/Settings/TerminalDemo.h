#pragma once

#include "Kit/Shadow.h"
#include "Settings/StageDemo.h"

#include <QStringList>

// The Terminal page's stage: a small terminal inside the island typing a four-line transcript,
// one more line each beat, six beats a round.
class TerminalDemo final : public StageDemo {
    Q_OBJECT
public:
    explicit TerminalDemo(QWidget* canvas);

    static QStringList lines();
    static int shownLines(int tick, int count);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    Shadow shadow_;
};
