/*
 * Shows an explanatory tooltip when a button is clicked, and supplies the text about notifications
 * in the app's language.
 */
#include "Settings/Controls/ButtonNote.h"

#include "Model/AppLanguage.h"

#include <QAbstractButton>
#include <QToolTip>

namespace ButtonNote {

void attach(QAbstractButton* button, const QString& text)
{
    // The button is also the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards. The note opens 4 pixels below its lower left corner.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, text] {
        QToolTip::showText(button->mapToGlobal(QPoint(0, button->height() + 4)), text, button);
    });
}

QString notifications()
{
    return L("Quillmere reads notifications as they are sent on the session bus, while “Show notifications in the "
             "island” is on. Turn that switch off and on if none arrive.",
        "Quillmere читает уведомления, когда они передаются по сеансовой шине, пока включено «Показывать "
        "уведомления в острове». Если они не приходят, выключите и снова включите этот переключатель.");
}

} // namespace ButtonNote
