#pragma once

#include "Island/CarriedWidget.h"
#include "Island/ClosedView.h"
#include "Island/CornerButtons.h"
#include "Island/NotchShape.h"
#include "Island/OpenView.h"
#include "Island/PaneMenu.h"
#include "Kit/GlassEdge.h"
#include "Kit/PlayerGlow.h"
#include "Kit/Shadow.h"
#include "Model/Choices.h"
#include "Motion/Animated.h"

#include <QGradient>
#include <QPointer>
#include <QUrl>
#include <QVarLengthArray>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class Config;
class NotchState;

// The whole content of an island's window: the black island hanging from the top edge round
// the notch at its closed or open size, with its shadow, its glass look and the light behind
// the player; the closed or the open view inside it; the corner buttons on it; the section menu
// under it; the widget gallery while editing; the carried widget over everything. It draws
// from the island's state and sets none of it. Each change moves along the animation it was
// made in; a change made outside one takes the curve of the first watched value it changed
// (see keyedRow). The whole tree is built again when the language changes.
class NotchRoot final : public QWidget {
    Q_OBJECT
public:
    explicit NotchRoot(NotchState& state, QWidget* parent = nullptr);
    NotchRoot(NotchState& state, Config& config, QWidget* parent = nullptr);
    ~NotchRoot() override;

    // The live activity the island draws: the state's choice.
    Live live() const;
    // Rehearses the Home section (see OpenView::rehearse) while the island is closed.
    void rehearse();

    // The island's outline as drawn now (as laid out for the current frame), in this widget's
    // coordinates.
    QPainterPath outline() const;
    // What the view draws on, for a window that can only keep what it draws: the outline, the
    // section menu's capsule and every other piece shown beside the island (the widget gallery,
    // a carried widget or gallery card), in this widget's coordinates.
    QRegion drawnRegion() const;
    QSizeF bodySize() const { return size_.valueAt(laidOutAt_); }
    double ear() const { return shape_.valueAt(laidOutAt_).ear; }

    ClosedView* closedView() const { return closed_; }
    OpenView* openView() const { return open_; }
    CornerButtons* corners() const { return corners_; }
    PaneMenu* menu() const { return menu_; }
    CarriedWidget* carried() const { return carried_; }
    PlayerGlow* glow() const { return glow_; }
    // Shown under the island while the Home widgets are edited: the Home section provides the
    // maker, and the gallery is made when editing first starts (most islands are never edited).
    void setGallery(std::function<QWidget*()> make);
    bool hasGallery() const { return bool(makeGallery_); }

    // The flare of the outline's ears: 12 open; closed 8 with a live activity, else 5.
    static double earOf(bool open, Live live);
    // How far below the island's top edge the corner buttons sit.
    static double cornerTop(bool hasNotch, double notchHeight);
    // The whole pixels the content is cut to for an outline (as whole pixels): those it covers,
    // and a pixel beyond so that a smooth edge inside is not cut into steps.
    static QRegion clipRegion(const QPolygon& outline);
    // Whether some point of `to` lies `tolerance` or farther from its place in `from` (outlines
    // of one kind have the same elements).
    static bool outlineMoved(const QPainterPath& from, const QPainterPath& to, double tolerance);
    // How far, in device pixels, the outline may move unseen while it springs.
    static constexpr double unseen = 1.0 / 16;
    // How near its place, in device pixels, the springing outline counts as there: it is then
    // drawn at rest, exactly in place. The last step, half a pixel at the end of a sweep of
    // hundreds, does not show.
    static constexpr double settled = 1.0 / 2;
    // Where the island's shadow is plain (its own colour) while it is drawn live: whole points of
    // `body` off the curves of its outline (`fitted`) and farther than `reach` from the edges of
    // the shadow, cast `offset` down; empty when there is no such place.
    static QRect plainInside(const QRectF& body, NotchShape::Fitted fitted, double reach, QPointF offset);
    // The colour the glass and the fill (at their strengths, the glass at `level`) lay down
    // together at the height `at` of the body (0 at the top, 1 at the bottom), over black of
    // alpha `shade`.
    static QColor stackedAt(double at, double glass, double fill, double level, double shade = 0);
    // The same over the glass's `layers` at that height.
    static QColor stacked(const QList<QColor>& layers, double glass, double fill, double shade);
    GlassEdge* edgeLook() const { return edgeLook_; }
    const Shadow& shadowLook() const { return shadowLook_; }
    // How many times the layers were drawn into a picture at rest; for tests.
    int restsDrawn() const { return restsDrawn_; }

    // The values whose change picks an animation, in the order they are tried.
    struct Keys {
        bool editing = false;
        std::optional<Widget> pending;
        int pendingIndex = 0;
        Live live = Live::none;
        Pane pane = Pane::home;
        MenuStyle menuStyle = MenuStyle::notch;
        int outputs = 0;
        int apps = 0;
        double extraWidth = 0;
        double extraHeight = 0;
        QSizeF notch;
        QList<Pane> panes;
        QList<Widget> widgets;
        bool soundPanel = false;
        std::optional<QUrl> converting;
        bool playerExtended = false;
        bool dropping = false;
        NotchStyle style = NotchStyle::glass;
    };
    enum class Row { editing, pending, pendingIndex, live, pane, menuStyle, outputs, apps, extraWidth, extraHeight,
        notch, panes, widgets, soundPanel, converting, playerExtended, dropping, style };
    // The first watched value that differs; nothing when none does.
    static std::optional<Row> keyedRow(const Keys& before, const Keys& after);
    static Curve rowCurve(Row row, MotionSpeed speed);

Q_SIGNALS:
    // The drawn outline moved (every frame of a motion).
    void outlineChanged();
    // What drawnRegion covers may have changed: the outline moved, or a piece beside the island
    // came, went, moved or changed its size.
    void drawnChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Keys keys() const;
    void changed();
    void apply();
    void swapContent(bool open);
    void showPieces();
    void makeGallery();
    void layOut();
    void build();
    QRectF bodyRect() const;
    bool glassOpen() const;
    bool glowShown() const;
    // Live: while the layers move, drawn every frame (see plainInside); else whole, for the kept
    // picture.
    void paintLayers(QPainter& painter, bool live);
    // What the shadow, glass and fill cover, in this widget's coordinates.
    QRect layersBounds() const;
    // Whether the layers differ visibly from how they were last asked to be drawn.
    bool layersChanged() const;
    // Repaints where the layers were last drawn and where they are drawn now.
    void repaintLayers();
    bool layersMoving() const;
    // Cuts each piece of the content to `clip` (content coordinates).
    void clipPieces(const QRegion& clip);
    void showEdge();

    NotchState& state_;
    Config& config_;
    Keys keys_;
    bool shownOpen_ = false;
    QString language_;

    // The island's values tick with its window, but an animated value repaints all of its
    // owner: their owner is this hidden child, and their callbacks repaint only what moved.
    QWidget* motion_ = new QWidget(this);
    Animated<QSizeF> size_{motion_, QSizeF()};
    Animated<NotchShape> shape_{motion_, NotchShape{}};
    Animated<double> shadow_{motion_, 0.0};
    Animated<double> fill_{motion_, 1.0};
    Animated<double> glass_{motion_, 0.0};
    Animated<double> edge_{motion_, 0.0};
    Animated<double> glowOpacity_{motion_, 0.0};
    // When the island was last laid out: its size and shape are read as they were then, so that
    // the pieces' cut, the layers and the rim of one frame agree, and the outline is made once.
    double laidOutAt_ = 0;

    // The state's open size as last applied: every change of the state or the settings is
    // applied, and the open view is placed every frame of a motion.
    QSizeF openSize_;
    QWidget* content_ = nullptr;
    QPointer<ClosedView> closed_;
    QPointer<OpenView> open_;
    QPointer<CornerButtons> corners_;
    QPointer<PaneMenu> menu_;
    QPointer<CarriedWidget> carried_;
    QPointer<PlayerGlow> glow_;
    std::function<QWidget*()> makeGallery_;
    QPointer<QWidget> gallery_;
    GlassEdge* edgeLook_ = nullptr;
    // An opening and a closing pass through the same stepped corners every time, about twenty
    // of them: all are kept (some 2.5 MB at pixel ratio 2) so that no spring blurs again.
    Shadow shadowLook_{32};

    // The shadow, glass and fill as drawn at rest, and what they were drawn for.
    struct Layers {
        QPainterPath shape;
        double shadow = -1;
        double fill = -1;
        double glass = -1;
        double level = -1;
        double ratio = 0;
        bool operator==(const Layers&) const = default;
    };
    struct Rest {
        Layers key;
        QImage picture;
        QRect area;
    };
    // The island rests open and closed by turns: both pictures are kept, the latest first.
    std::array<Rest, 2> rests_;
    int restsDrawn_ = 0;
    // The stops of the glass and fill's gradient, alone and over the shadow's plain middle, for
    // the strengths, level and shadow they were made at.
    struct Stack {
        double glass = -1;
        double fill = -1;
        double level = -1;
        double shade = -1;
        QGradientStops alone;
        QGradientStops shaded;
    };
    Stack stack_;
    // The glass's layers every twentieth of the height (both ends included), for the level they
    // were made at.
    static constexpr int layerSteps = 20;
    double layersLevel_ = -1;
    std::array<QList<QColor>, layerSteps + 1> layers_;
    // Where the layers were last asked to be drawn, and at which glass level.
    QRect drawn_;
    QPainterPath drawnOutline_;
    bool drawnMoving_ = false;
    double drawnShadow_ = -1;
    double drawnFill_ = -1;
    double drawnGlass_ = -1;
    double drawnLevel_ = -1;
    bool edgeMoving_ = false;
    QRegion clip_;
    // The pieces of the content and their places, as their masks were last cut from cutClip_.
    using Places = QVarLengthArray<std::pair<QWidget*, QRect>, 8>;
    Places cutPlaces_;
    QRegion cutClip_;
    // The outline, in whole pixels, that clip_ was made for.
    QPolygon clipOutline_;
    // The outline last made, and what it was made for (the shape and the body, exactly).
    struct OutlineKey {
        double ear = -1;
        double radius = -1;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const OutlineKey&) const = default;
    };
    mutable OutlineKey outlineKey_;
    mutable QPainterPath outline_;
};
