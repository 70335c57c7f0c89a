#include "App/SamplePdf.h"

#include <QList>

namespace {

// The page: a title block, a dozen lines of text in grey bars, and a small bar chart.
QByteArray drawing()
{
    QByteArray page = "0.20 0.36 0.90 rg 56 748 260 26 re f\n0.55 g 56 724 180 9 re f\n";
    const int lines[] = {470, 455, 483, 430, 476, 462, 300, 481, 449, 472, 468, 210};
    double y = 690;
    for (int width : lines) {
        page += "0.78 g 56 " + QByteArray::number(y) + " " + QByteArray::number(width) + " 7 re f\n";
        y -= 16;
    }
    const int bars[] = {90, 140, 115, 170, 150, 205};
    double x = 80;
    for (int height : bars) {
        page += "0.37 0.36 0.90 rg " + QByteArray::number(x) + " 250 40 " + QByteArray::number(height) + " re f\n";
        x += 70;
    }
    page += "0.6 g 70 248 430 1 re f\n";
    return page;
}

QByteArray document(const QByteArray& content)
{
    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << >> >>");
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    const qsizetype table = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

// `count` bytes of blank lines.
QByteArray blank(qint64 count)
{
    QByteArray space(count, ' ');
    for (qint64 i = 79; i < count; i += 80)
        space[i] = '\n';
    return space;
}

} // namespace

namespace SamplePdf {

QByteArray make(qint64 bytes)
{
    const QByteArray page = drawing();
    qint64 room = 0;
    QByteArray pdf = document(page);
    // The numbers that say where things are grow a digit now and then as the blank grows:
    // measure again until the size holds.
    for (int round = 0; round < 8 && pdf.size() != bytes; ++round) {
        room = std::max<qint64>(0, room + bytes - pdf.size());
        pdf = document(page + blank(room));
    }
    return pdf;
}

} // namespace SamplePdf
