#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

// A row of equal segments of which at most one is chosen, drawn as a raised pill inside a faint
// capsule; `chosen` is empty when the bound value matches no segment. The labels share one size,
// at which the widest fits its segment in bold.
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
    // Where a segment's label may draw, and the label's font and text as drawn there.
    QRectF labelBox(int index) const;
    QFont labelFont(bool chosen) const;
    QString shownTitle(int index) const;

Q_SIGNALS:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF segment(int index) const;
    void fit();

    QStringList titles_;
    double labelSize_ = 12;
    std::optional<int> chosen_;
};
