#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;

// A clickable card: a miniature drawing over a check mark and a title; the chosen card is
// ringed in the accent colour. The cards of a row share its width.
class ChoiceCard final : public QAbstractButton {
    Q_OBJECT
public:
    using Drawing = std::function<void(QPainter& painter, const QRectF& box)>;

    ChoiceCard(const QString& title, double height, Drawing preview, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    double height_;
    Drawing preview_;
    bool selected_ = false;
};
