#pragma once

#include <QPoint>
#include <QUrl>
#include <QWidget>

#include <optional>

// One file in the pocket: its thumbnail over its name. It can be dragged out, and its context
// menu removes it from the tray.
class PocketTile final : public QWidget {
    Q_OBJECT
public:
    explicit PocketTile(const QUrl& url, QWidget* parent = nullptr);

    QUrl url() const { return url_; }

    static constexpr double tileWidth = 70;
    static constexpr double thumb = 62;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QUrl url_;
    QWidget* thumb_;
    std::optional<QPoint> pressedAt_;
};
