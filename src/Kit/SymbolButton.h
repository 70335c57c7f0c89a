#pragma once

#include "Kit/IslandButton.h"
#include "Kit/Symbols.h"

#include <functional>

// A round button of the island's cards: a white system symbol on a filled white disc of its own
// strength, in a square frame whose circle answers the pointer, with a tooltip.
class SymbolButton final : public IslandButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        double fontSize;
        QFont::Weight weight;
        double symbolOpacity;
        double disc;
    };
    SymbolButton(Look look, double side, const QString& help, std::function<void()> action, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setSymbol(const QString& symbol);
    QSizeF frameSize() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    double side_;
};
