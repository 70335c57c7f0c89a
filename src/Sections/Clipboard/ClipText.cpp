#include "Sections/Clipboard/ClipText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

QStringList ClipText::shown(const QString& text, const QFont& font, double width, int lines, Qt::TextElideMode elide)
{
    const QFontMetricsF metrics(font);
    // Only what the lines can hold is laid out, at most two characters a point of width: laying
    // out all of a long copy took each new look of its card tens of ms.
    const qsizetype most = qsizetype(std::max(lines, 1)) * (qsizetype(std::max(width, 0.0)) * 2 + 16);
    const QStringList paragraphs = text.left(most).split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString& paragraph : paragraphs) {
        const qsizetype before = shown.size();
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            shown.append(paragraph.mid(line.textStart(), line.textLength()));
            if (shown.size() > lines)
                break;
        }
        layout.endLayout();
        if (shown.size() == before)
            shown.append(QString());
        if (shown.size() > lines)
            break;
    }
    const bool cut = shown.size() > lines;
    while (shown.size() > lines)
        shown.removeLast();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // A wrapped line keeps the space it broke at, which does not fit: measured with it, a
        // line whose words fit would be cut.
        QString line = shown[i];
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        shown[i] = metrics.elidedText(i == shown.size() - 1 && cut ? line + QStringLiteral("…") : line, elide, width);
    }
    return shown;
}

double ClipText::draw(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
    const QColor& color, int lines, Qt::TextElideMode elide, double lineSpacing)
{
    const double step = QFontMetricsF(font).height() + lineSpacing;
    // A line the box cannot hold whole is left out, and the last one shown ends in an ellipsis.
    lines = std::clamp(int((box.height() + lineSpacing) / step), 1, std::max(lines, 1));
    Key key{text, font, box.width(), lines, elide};
    if (!(key == key_)) {
        key_ = std::move(key);
        laid_.clear();
        for (const QString& line : shown(text, font, box.width(), lines, elide)) {
            QStaticText laid(line);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), font);
            laid_.append(laid);
        }
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    double y = box.top();
    for (const QStaticText& line : laid_) {
        painter.drawStaticText(QPointF(box.left(), y), line);
        y += step;
    }
    painter.restore();
    return laid_.size() * step - (laid_.isEmpty() ? 0 : lineSpacing);
}
