#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

// A row of equal segments of which at most one is chosen, drawn as a raised pill inside a faint
// capsule; `chosen` is empty when the bound value matches no segment.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& titles, int width, QWidget* parent = nullptr);

    std::optional<int> chosen() const { return chosen_; }
    // Shows the segment without reporting it.
    void setChosen(std::optional<int> index);
    QStringList titles() const { return titles_; }
    // The segment under a point of the picker, if any.
    std::optional<int> segmentAt(QPointF point) const;

Q_SIGNALS:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF segment(int index) const;

    QStringList titles_;
    std::optional<int> chosen_;
};
