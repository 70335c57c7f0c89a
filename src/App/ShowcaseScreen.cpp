#include "App/ShowcaseScreen.h"

#include <QGuiApplication>
#include <QScreen>

QList<ScreenDisplay> ShowcaseScreen::displays() const
{
    ScreenDisplay display;
    display.id = 1;
    display.name = QStringLiteral("Quillmere");
    display.frame = QRectF(QPointF(), size);
    display.available = display.frame;
    // The island's windows go on the first real screen, where they are never seen.
    display.screen = QGuiApplication::primaryScreen();
    return {display};
}
