#pragma once

#include "Kit/Symbols.h"

#include <QWidget>

// One system symbol drawn as text of `fontSize` would draw it, in a frame `frameWidth` wide
// (0: as wide as the symbol), at the frame's leading edge.
class SymbolLabel final : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& name, double fontSize, const QColor& color, double frameWidth = 0,
        Symbols::Look look = {}, QWidget* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    void setLook(const Symbols::Look& look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    double fontSize_;
    QColor color_;
    double frameWidth_;
    Symbols::Look look_;
};
