#pragma once

#include "Motion/Animated.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

// The neon around a cover: behind it a soft glow of `color` (more saturated and brighter)
// reaching 3 points past the cover and blurred wide, and over its edge a thin rim inside the
// cover's rounded outline. `lit` strengthens both, easing over 0.6 s.
//
// It wraps the cover widget it is applied to: the cover becomes its child, drawn between the
// glow and the rim, and the neon's own rectangle reaches `spill` past the cover on every side
// so the glow is not cut off. Takes no pointer events itself; the cover keeps its own.
class CoverNeon final : public QWidget {
    Q_OBJECT
public:
    CoverNeon(QWidget* cover, const QColor& color, double radius, bool lit, QWidget* parent = nullptr);
    ~CoverNeon() override;

    QWidget* cover() const { return cover_; }
    void setColor(const QColor& color);
    void setRadius(double radius);
    bool lit() const { return lit_.target() > 0.5; }
    void setLit(bool lit);

    static constexpr double spill = 36;
    static constexpr double glowReach = 3;
    static constexpr double glowBlur = 10;
    static constexpr double rimWidth = 1.4;
    static constexpr double litDuration = 0.6;

    // Places the cover at `cover` (in the parent's coordinates) and the neon around it.
    void setCoverGeometry(const QRect& cover);
    // How far past the cover the glow may show, for a parent with less room than `spill`: the
    // glow fades out over its last `reachFade` points before that instead of being cut off.
    void setReach(double reach);
    static constexpr double reachFade = 12;

    // Glow and rim opacity for a lit share 0 to 1.
    struct Strength {
        double glow;
        double rim;
    };
    static Strength strength(double lit);
    static QColor glowColor(const QColor& color);
    static QColor rimColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Rim;
    friend class Rim;

    QRectF coverRect() const;
    const QImage& glow(double devicePixelRatio);
    // The rim at full strength round `cover`.
    void paintRim(QPainter& painter, const QRectF& cover) const;
    void changed();

    QPointer<QWidget> cover_;
    Rim* rim_;
    QColor color_;
    double radius_;
    double reach_ = spill;
    Animated<double> lit_;
    QImage glow_;
};
