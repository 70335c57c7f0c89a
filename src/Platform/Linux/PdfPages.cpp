#include "Platform/PdfPages.h"

#include "Platform/Linux/Module.h"

QImage PdfPages::firstPage(const QString& path, int fit)
{
    const auto firstPage = Module::find<QImage(const QString&, int)>("pdf", "quillmerePdfFirstPage");
    return firstPage ? firstPage(path, fit) : QImage();
}
