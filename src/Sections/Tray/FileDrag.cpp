/*
 * Packs one file into a drag and runs it, offering copy, move and link with copy as the default.
 */
#include "Sections/Tray/FileDrag.h"

#include "Services/Shelf.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

QMimeData* FileDrag::data(const QUrl& file)
{
    auto* data = new QMimeData;
    if (file.isLocalFile())
        data->setUrls({file});
    return data;
}

void FileDrag::start(QWidget* source, const QUrl& file)
{
    // Set before exec, which handles the drag's events before it returns.
    Shelf::draggingOut = true;
    auto* drag = new QDrag(source);
    drag->setMimeData(data(file));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}
