#pragma once

#include <QWidget>

// A small caption over a group: the text in capitals, Inter 11 semibold spaced 0.6 apart,
// white at 60 %, on one line; what does not fit ends in an ellipsis. Drawn as plain text.
class MinLabel final : public QWidget {
    Q_OBJECT
public:
    explicit MinLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // The line as it is shown: capitals, one line.
    static QString shown(const QString& text);
    static QFont font();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
