#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class ConvertPicker;
class DropWell;
class FileTile;
class GlyphButton;
class NotchState;
class QHBoxLayout;
class Scroll;
class Shelf;
class TrayAction;

// The Tray section: the well that chooses files, and either a note that the tray is empty or
// the strip of its files with the action column (send, convert, the count and size, empty).
// While the island converts a file the convert picker takes the section's place.
class TrayView final : public QWidget {
    Q_OBJECT
public:
    TrayView(NotchState& state, Shelf& shelf, QWidget* parent = nullptr);

    const std::optional<QUrl>& selected() const { return selected_; }
    DropWell* well() const { return well_; }
    // The tiles made: those of the files in sight or within the strip's width of it.
    QList<FileTile*> tiles() const { return tiles_; }
    TrayAction* shareAction() const { return share_; }
    TrayAction* convertAction() const { return convert_; }
    ConvertPicker* picker() const;

    void select(const QUrl& file);
    void remove(const QUrl& file);
    void share();
    void convert();
    void empty();
    void choose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void itemsChanged();
    void stateChanged();
    void syncTiles();
    // Asks for the count and size line of the files held now.
    void readSummary();
    // Makes the tiles near sight, lets the others go and places them; returns the tiles made,
    // which the caller shows.
    QList<FileTile*> placeTiles();
    void layOut();

    NotchState& state_;
    Shelf& shelf_;
    std::optional<QUrl> selected_;
    DropWell* well_;
    Scroll* strip_;
    QWidget* row_;
    QList<FileTile*> tiles_;
    // The count and size line, read again when the files change: each size is read from the
    // disk, off the main thread; the line shown stays until the new one is there.
    QString summary_;
    quint64 summaryAsked_ = 0;
    TrayAction* share_;
    TrayAction* convert_;
    GlyphButton* empty_;
    QPointer<ConvertPicker> picker_;
    std::optional<QUrl> pickerFile_;
};
