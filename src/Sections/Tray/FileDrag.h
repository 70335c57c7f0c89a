#pragma once

#include <QUrl>

class QMimeData;
class QWidget;

// Drags a file out of one of the program's own views. The island refuses the drag meanwhile
// (it must not take its own file back); the island's controller lifts that once the button is
// up. The file stays where it was listed.
namespace FileDrag {

// The data the drag carries: the file's URL, or nothing when it is not a local file.
QMimeData* data(const QUrl& file);
void start(QWidget* source, const QUrl& file);

} // namespace FileDrag
