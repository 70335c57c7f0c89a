#pragma once

#include "Motion/Animated.h"
#include "Sections/Music/PlayerBinding.h"
#include "Services/Media.h"

#include <QImage>
#include <QWidget>

class Config;
class CoverButton;
class GlyphButton;
class MusicLaunchers;
class RoundPlay;

// The Home row's small player, 252 × 112 with room round it: the cover (a click brings the player forward), the
// title, the artist or else the player's name, and previous, play/pause and next; with nothing
// playing a short note and the compact launch pills. It keeps no state of its own.
class PlayerWidget final : public QWidget {
    Q_OBJECT
public:
    PlayerWidget(Media& media, Config& config, QWidget* parent = nullptr);

    static constexpr QSize frame{252, 112};
    // How far past its frame, on every side, the widget draws its cover's glow and light, which
    // fade out before they reach the edge of that room. The frame stands inside the widget at
    // this distance (its contents margins).
    static constexpr int glowRoom = 18;
    static constexpr double coverSide = 88;
    static constexpr double coverRadius = 18;

    // The artist, else the player's name.
    static QString subtitle(const Media::Track& track, const QString& appName);

    QWidget* playerBlock() const;
    QWidget* emptyState() const;
    CoverButton* coverButton() const { return binding_.cover(); }
    MusicLaunchers* launchers() const { return launchers_; }
    GlyphButton* previousButton() const { return binding_.previous(); }
    RoundPlay* playButton() const { return binding_.play(); }
    GlyphButton* nextButton() const { return binding_.next(); }
    // The glow's opacity now; 0 while it is not drawn.
    double glowOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Player;
    class Empty;

    void sync();
    static QPointF coverCentre();
    const QImage& glow();

    Media& media_;
    Config& config_;
    Player* player_;
    Empty* empty_;
    PlayerBinding binding_;
    MusicLaunchers* launchers_;
    Animated<double> glowShare_{this, 0.3};
    QImage glow_;
    qint64 glowKey_ = 0;
};
