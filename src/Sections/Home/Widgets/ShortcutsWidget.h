#pragma once

#include "Kit/PressedLook.h"
#include "Motion/Animated.h"
#include "Motion/Glide.h"

#include <QAbstractButton>
#include <QHash>
#include <QIcon>
#include <QWidget>

class Config;
class ShortcutTile;

// The Home row's app shortcuts, 216 × 112: a centred grid of three columns holding a tile for
// each of the first five applications of Config.shortcuts, then a tile that adds more while
// fewer than five show.
class ShortcutsWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutsWidget(Config& config, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {216, 112}; }

    QList<ShortcutTile*> tiles() const;
    QAbstractButton* addTile() const { return add_; }
    // Where a tile or the add tile stands once the grid is at rest.
    QPoint place(const QWidget* tile) const;

    // The top-left corners of `count` cells of the grid in a widget of `size`.
    static QList<QPoint> cells(int count, QSize size);

private:
    void sync();

    Config& config_;
    QHash<QString, ShortcutTile*> tiles_;
    QAbstractButton* add_;
    Glide addGlide_;
    bool adding_ = false;
};

// One application of the grid: its icon, lifted while the pointer is over it, and a badge that
// removes it from the list. A click anywhere on the 60 × 50 tile opens the application.
class ShortcutTile final : public QAbstractButton {
    Q_OBJECT
public:
    ShortcutTile(Config& config, const QString& path, QWidget* parent = nullptr);

    QString path() const { return path_; }
    QAbstractButton* badge() const { return badge_; }
    bool hovered() const { return hovered_; }
    Glide& glide() { return glide_; }
    const Glide& glide() const { return glide_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    Config& config_;
    QString path_;
    QIcon icon_;
    bool hovered_ = false;
    Animated<double> lift_{this, 0.0};
    // A tile comes in fading and growing from 0.4 about its centre.
    Animated<double> shown_{this, 0.0};
    PressedLook dip_{this};
    Glide glide_{this};
    QAbstractButton* badge_;
};
