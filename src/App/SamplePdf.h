#pragma once

#include <QByteArray>

// The demo's sample report: a valid one-page PDF (a title, lines of text and a chart drawn as
// plain shapes, no fonts) of exactly `bytes` bytes, the rest of its size taken by blank space in
// the page's content, so PDF readers open it without complaint and the tray shows its size.
namespace SamplePdf {
QByteArray make(qint64 bytes);
}
