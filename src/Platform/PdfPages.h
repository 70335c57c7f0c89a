#pragma once

#include <QImage>
#include <QString>

namespace PdfPages {

// The first page drawn to fit within fit × fit pixels on white; null when the document cannot
// be read or has no page.
QImage firstPage(const QString& path, int fit);

} // namespace PdfPages
