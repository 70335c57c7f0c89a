#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <QStringList>

class QPainter;

// Outside text (what was copied, file names) drawn as plain text: wrapped into at most `lines`
// lines, and no more than `box` holds whole, the last line cut with an ellipsis at `elide`. A card repaints with every
// frame of its hover and of the island's opening: the lines are laid out once for a text, font
// and width, and drawn again from that layout.
class ClipText {
public:
    // Returns the height used.
    double draw(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
        int lines, Qt::TextElideMode elide = Qt::ElideRight, double lineSpacing = 0);

    // The lines `text` shows in `width`: line feeds kept as breaks, other control characters
    // dropped, blank lines left empty, each line elided to the width and the last one ending
    // in an ellipsis when the text goes on.
    static QStringList shown(const QString& text, const QFont& font, double width, int lines, Qt::TextElideMode elide);

private:
    struct Key {
        QString text;
        QFont font;
        double width = -1;
        int lines = 0;
        Qt::TextElideMode elide = Qt::ElideRight;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    QList<QStaticText> laid_;
};
