#pragma once

#include "Motion/Animated.h"
#include "Sections/Music/PlayerBinding.h"
#include "Services/Media.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class Bars;
class Config;
class CoverButton;
class GlyphButton;
class Marquee;
class MusicLaunchers;
class NotchState;
class RoundPlay;
class SeekBar;
class SoundButton;

// The Music section, and the Home section's large player: the cover, the scrolling title,
// artist and album, the seek bar while the extended player is on, and the transport row with
// the sound-panel button; with nothing playing, a note and the launch pills. The sound panel
// opens under the player, inside the section. It only reads `Media` and the island state and
// calls their operations. Its contents margins are room above and before the content for the
// cover's glow.
class MusicView final : public QWidget {
    Q_OBJECT
public:
    // What the view takes from the sound devices. Without them the button shows the speaker and
    // the panel's place stays empty.
    struct Sound {
        // The symbol name of the current output ("laptopcomputer", "headphones", "tv", ...).
        std::function<QString()> symbol;
        // Run each time the section comes on screen, so the outputs are current.
        std::function<void()> refresh;
        // Makes the sound panel shown under the player.
        std::function<QWidget*(QWidget* parent)> panel;
    };

    MusicView(NotchState& state, Config& config, Media& media, Sound sound = {}, QWidget* parent = nullptr);

    // Reads the current output's symbol again (the sound service calls this on a change).
    void refreshOutput();

    // "artist · album" of the non-empty ones, else the player's name.
    static QString subtitle(const Media::Track& track, const QString& appName);

    struct Layout {
        double playerHeight;
        QRectF cover;
        QRectF title;
        QRectF subtitle;
        QRectF bars;
        // Empty when the seek bar is off.
        QRectF seek;
        QRectF transport;
        // Centre x of the previous / play / next stack in the transport row.
        double stackCentre;
        // The sound panel's hairline and the panel under it; empty while it is closed.
        QRectF hairline;
        QRectF panel;
    };
    static Layout layout(double width, bool extended, bool soundPanel);

    QWidget* playerBlock() const;
    QWidget* emptyState() const;
    SeekBar* seekBar() const { return seek_; }
    SoundButton* soundButton() const;
    QWidget* panelArea() const;
    GlyphButton* shuffleButton() const { return shuffle_; }
    GlyphButton* previousButton() const { return binding_.previous(); }
    GlyphButton* nextButton() const { return binding_.next(); }
    RoundPlay* playButton() const { return binding_.play(); }
    CoverButton* coverButton() const { return binding_.cover(); }
    MusicLaunchers* launchers() const { return launchers_; }
    QString shownSubtitle() const { return subtitle_; }
    double barsOpacity() const { return barsOpacity_.value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Player;
    class Empty;
    class PanelArea;

    void sync();
    void layOut();
    void syncPanel();

    NotchState& state_;
    Config& config_;
    Media& media_;
    Sound sound_;
    Player* player_;
    Empty* empty_;
    PanelArea* panelArea_;
    PlayerBinding binding_;
    Marquee* title_;
    Bars* bars_;
    SeekBar* seek_;
    GlyphButton* shuffle_;
    SoundButton* playerSound_;
    SoundButton* emptySound_;
    MusicLaunchers* launchers_;
    QString subtitle_;
    bool extended_ = true;
    bool panelOpen_ = false;
    std::optional<bool> playing_;
    Animated<double> barsOpacity_{this, 0.45};
};
