#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;

// A clickable card: a miniature drawing over a check mark and a title; the chosen card is
// ringed in the accent colour. The cards of a row share its width. A title too wide for its card
// is set smaller; one that still does not fit takes two lines where the row gives it them
// (`setLines`), and only then is cut.
class ChoiceCard final : public QAbstractButton {
    Q_OBJECT
public:
    using Drawing = std::function<void(QPainter& painter, const QRectF& box)>;

    ChoiceCard(const QString& title, double height, Drawing preview, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // How many lines the title needs at `width`: 1 or 2.
    int linesFor(double width) const;
    void setLines(int lines);
    // Where the title may draw beside its mark, and its font and lines as drawn there.
    QRectF titleBox() const;
    QFont titleFont() const;
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The title in one piece, or broken at the space that leaves the longer line shortest.
    QStringList pieces() const;
    double room(double width) const;

    QString title_;
    double height_;
    Drawing preview_;
    bool selected_ = false;
    int lines_ = 1;
};
