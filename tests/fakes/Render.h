#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Renders views the way the demo mode does: offscreen, into an image at device pixel ratio 2,
// and keeps the pictures as artifacts under the build tree for a person to look at.
namespace Render {

QImage toImage(QWidget& widget, double devicePixelRatio = 2);

// ${QUILLMERE_BUILD}/artifacts (the working folder when the variable is unset), created on demand.
QString artifactsFolder();

// Writes `image` as `name`.png into the artifacts folder; returns the file's path, or an empty
// string when it could not be written.
QString savePng(const QImage& image, const QString& name);

// `widget` drawn over the island's black, as it is seen, kept as `name`.png.
QImage onBlack(QWidget& widget, const QString& name);

// How far the alphas of two pictures of one size lie apart, over the pixels where either shows.
struct AlphaGap {
    int largest = 0;
    double mean = 0;
};
AlphaGap alphaGap(const QImage& a, const QImage& b);

}
