#pragma once

#include "Sections/Home/RowDrag.h"

#include <QPointer>
#include <QWidget>

class Config;
class HomeRow;
class NotchState;
class Scroll;

// The Home section: the row of the chosen widgets, or the Music section alone when the player
// is the only widget and the large player is on. A row wider than the island may grow scrolls
// sideways with faded edges. It keeps the row's frame, in the island's root coordinates, in
// the island's state for the drags to measure against, and gives the island its edit gallery.
// Its contents margins are the row's room for the tiles and their buttons in edit mode, or the
// large player's own room.
class HomeView final : public QWidget {
    Q_OBJECT
public:
    HomeView(NotchState& state, Config& config, QWidget* parent = nullptr);

    // Whether a row of `rowWidth` scrolls in an island that may grow to `maxContent`.
    static bool scrolls(double rowWidth, double maxContent) { return rowWidth > maxContent; }
    QWidget* solo() const { return solo_; }
    HomeRow* row() const { return row_; }
    Scroll* scroll() const { return scroll_; }
    RowDrag& drag() { return drag_; }
    // The widgets' frame in the island's root coordinates, as stored in the state.
    QRectF measuredRowFrame() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void layOut();
    void storeRowFrame();
    void lend();
    QWidget* root() const;

    NotchState& state_;
    Config& config_;
    RowDrag drag_;
    QPointer<QWidget> solo_;
    Scroll* scroll_ = nullptr;
    HomeRow* row_ = nullptr;
    bool faded_ = false;
};
