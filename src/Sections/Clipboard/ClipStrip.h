#pragma once

#include "Motion/Animated.h"
#include "Platform/Scheduler.h"
#include "Sections/Clipboard/ClipStripView.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class Clipboard;
class Config;
class FloatPanel;

// The clipboard strip's owner: a floating panel of clipboard cards that rises from the bottom
// of the screen under the pointer and takes the keyboard for its search. Escape, its close
// button, the Clipboard hot key or a copy (when the setting says so) fade it out.
class ClipStrip final : public QObject {
    Q_OBJECT
public:
    static ClipStrip& shared();
    ClipStrip(Clipboard& clipboard, Config& config, QObject* parent = nullptr);
    ~ClipStrip() override;

    // None until the first show().
    FloatPanel* panel() const { return panel_; }
    ClipStripView* view() const { return view_; }
    bool visible() const;

    // Opens the strip afresh (empty search, first card) on the screen under the pointer; a
    // strip that is fading out stays.
    void show();
    void hide();
    // The Clipboard hot key while the strip setting is on.
    void toggle();

    // The strip's width on a screen of visible width `available`: 60 less, at most 1180, and
    // never narrower than one card with its padding.
    static double width(double available);
    // Where the strip comes to rest in `visible` (Qt coordinates): centred, 14 above the bottom.
    static QRect restFrame(const QRect& visible);

    static constexpr double height = 214;
    static constexpr double rise = 40;
    static constexpr double showSeconds = 0.24;
    static constexpr double hideSeconds = 0.16;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clipboard& clipboard_;
    Config& config_;
    FloatPanel* panel_ = nullptr;
    QPointer<ClipStripView> view_;
    // The panel's opacity and place, made with the panel.
    std::unique_ptr<Animated<double>> fade_;
    std::unique_ptr<Animated<QPointF>> origin_;
    Scheduler::Handle hiding_;
    bool escapeWatched_ = false;
};
