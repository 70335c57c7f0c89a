#pragma once

#include "Services/Shelf.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class FormatTile;
class NotchState;
class XmarkButton;

// The Tray's conversion screen for one file: the file with its size and a back control, and a
// tile per format the file can be converted to. A tile starts that conversion and holds the
// island open while it runs; its end closes the picker, reports the outcome as a notice and
// closes the island.
class ConvertPicker final : public QWidget {
    Q_OBJECT
public:
    ConvertPicker(const QUrl& file, NotchState& state, Shelf& shelf, QWidget* parent = nullptr);

    QUrl file() const { return file_; }
    QList<FormatTile*> tiles() const { return tiles_; }
    XmarkButton* back() const { return back_; }
    void convert(const Shelf::Format& format);

    // The notice a finished conversion shows.
    struct Outcome {
        QString title;
        QString detail;
        QUrl file;
        bool warning = false;
        bool operator==(const Outcome&) const = default;
    };
    static Outcome outcome(const QUrl& source, const Shelf::Format& format, const QString& sizeBefore,
        const std::optional<QUrl>& result);
    // The end of a conversion. It holds nothing of the picker, which may be gone by then (the
    // island closed meanwhile); the island's state is followed only while it lives.
    static void finished(QPointer<NotchState> state, const QUrl& source, const Shelf::Format& format,
        const QString& sizeBefore, const std::optional<QUrl>& result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void layOut();

    QUrl file_;
    NotchState& state_;
    Shelf& shelf_;
    QList<FormatTile*> tiles_;
    XmarkButton* back_;
    QWidget* thumb_;
};
