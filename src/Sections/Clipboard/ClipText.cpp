#include "Sections/Clipboard/ClipText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

double ClipText::draw(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
    const QColor& color, int lines, Qt::TextElideMode elide, double lineSpacing)
{
    const QFontMetricsF metrics(font);
    const double step = metrics.height() + lineSpacing;
    // Line feeds are kept as line breaks; other control characters become nothing visible.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString& paragraph : paragraphs) {
        const qsizetype before = shown.size();
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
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
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    double y = box.top();
    for (int i = 0; i < shown.size(); ++i) {
        QString line = shown[i].trimmed().isEmpty() ? QString() : shown[i];
        if (i == shown.size() - 1 && cut)
            line = metrics.elidedText(line + QStringLiteral("…"), elide, box.width());
        else
            line = metrics.elidedText(line, elide, box.width());
        painter.drawText(QPointF(box.left(), y + metrics.ascent()), line);
        y += step;
    }
    painter.restore();
    return shown.size() * step - (shown.isEmpty() ? 0 : lineSpacing);
}
