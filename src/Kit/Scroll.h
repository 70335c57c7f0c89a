#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

class QScrollArea;

// A scrolling container along `axis` with its scroll bars hidden. The content takes its ideal
// size along the scroll axis and the container's along the other. While the demo mode runs
// there is nothing to scroll: the content lies at the top-leading corner, cut off at the
// container's edges, as a scroll view shows it at its start.
class Scroll final : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    Scroll(Qt::Orientations axis, QWidget* content, QWidget* parent = nullptr);

    Qt::Orientations axis() const { return axis_; }
    QWidget* content() const { return content_; }
    // The scroll view, or nothing while the demo mode runs.
    QScrollArea* area() const { return area_; }

    // The part of the content in sight, in the content's coordinates.
    QRect inSight() const;

    // The first and one past the last of `count` items laid `pitch` apart from `start` that
    // reach into `from` to `to`, along the scroll axis.
    static std::pair<qsizetype, qsizetype> within(qsizetype count, double start, double pitch, double from, double to);

    // The content's size for its ideal size `ideal` in a container of `box`.
    static QSize contentSize(Qt::Orientations axis, QSize ideal, QSize box);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();

    Qt::Orientations axis_;
    QPointer<QWidget> content_;
    QScrollArea* area_ = nullptr;
};
