#pragma once

#include <QString>

class QPainter;
class QRectF;

// The miniature flag of a language chip: three bands for "ru", the thirteen-stripe flag for any
// other code, rounded, glossed and outlined.
namespace Flag {

void paint(QPainter& painter, const QString& code, const QRectF& frame);

// The canton of the striped flag within a frame.
QRectF canton(const QRectF& frame);

} // namespace Flag
