#pragma once

#include "Motion/Animated.h"

#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QRectF;

// A short text, usually a number, whose changed characters roll over when it changes: the old
// ones slide out upwards and fade while the new ones slide in from below (the other way when
// counting down); characters that stay glide to their new places. The owner paints it with its
// own font and pen; at rest it draws as plain text.
class RollingText {
public:
    explicit RollingText(QWidget* owner, const QString& text = QString());

    // Rolls to `text` along the enclosing withAnimation's curve; outside one it snaps.
    void setText(const QString& text);
    void setText(const QString& text, const Curve& curve);
    // Shows `text` at once, ending any roll.
    void snap(const QString& text);
    QString text() const { return to_; }
    void setCountsDown(bool down) { down_ = down; }
    bool rolling() const { return progress_.moving(); }
    // Called on every step of a roll: an owner that gives a hidden child as the owner repaints
    // only where the text stands.
    void onChange(std::function<void()> callback) { progress_.onChange(std::move(callback)); }

    // Draws in `rect` with the painter's font and pen, placed by `alignment`; rolling characters
    // are clipped to `rect`.
    void paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment) const;

    // How the characters of `from` become those of `to`: each slot names a character of `from`
    // and one of `to` that stays (both set), or one that goes (`to` is -1) or comes (`from` is
    // -1). Characters before the first change stay; the rest are paired from the end, so the
    // colon of "9:45" and "10:00" stays put.
    struct Slot {
        int from;
        int to;
        bool operator==(const Slot&) const = default;
    };
    static QList<Slot> slots(const QString& from, const QString& to);

private:
    // Where each character of the texts rolled from and to starts (and where each text ends), in
    // the font they were measured in: the same for every frame of a roll.
    struct Places {
        QFont font;
        QString from;
        QString to;
        QList<double> fromX;
        QList<double> toX;
    };
    const Places& places(const QFont& font) const;
    // The farthest, in points, any character of a roll between the texts of `at` moves.
    static double reach(const Places& at);

    // How far, in device pixels, a frame of the roll may move a character unseen: a roll ends
    // there, and the window leaves out frames that move less.
    static constexpr double unseen = 0.25;

    QString from_;
    QString to_;
    bool down_ = false;
    Animated<double> progress_;
    mutable Places places_;
    // The font and pixel ratio the text was last drawn in; no ratio before the first drawing.
    mutable QFont shownFont_;
    mutable double shownRatio_ = 0;
};
