#pragma once

#include <QIcon>
#include <QImage>
#include <QUrl>
#include <QWidget>

class QPainter;

// One file as a size × size square: its thumbnail once loaded, its type's icon until then (or
// when none can be made), scaled to fit and clipped to corners of radius 0.18 × size. Passes
// mouse events to the view it sits in.
class FileThumb : public QWidget {
    Q_OBJECT
public:
    FileThumb(const QUrl& url, double size, QWidget* parent = nullptr);

    QUrl url() const { return url_; }
    // The picture so far stays until the new file's answer comes.
    void setUrl(const QUrl& url);
    double side() const { return size_; }
    // The loaded thumbnail, null while the icon shows.
    QImage image() const { return image_; }

    QSize sizeHint() const override;

    static double radius(double size) { return 0.18 * size; }
    // The picture as the view draws it inside `box`.
    static void paint(QPainter& painter, const QRectF& box, const QImage& image, const QIcon& icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();

    QUrl url_;
    double size_;
    QImage image_;
    QIcon icon_;
};
