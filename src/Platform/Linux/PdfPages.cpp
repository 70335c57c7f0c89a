/*
 * Asks the pdf module's entry for the picture; when no entry is found, the image is null.
 */
#include "Platform/PdfPages.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

QImage PdfPages::firstPage(const QString& path, int fit)
{
    const auto firstPage = Module::find<ModuleEntry::PdfFirstPage>("pdf", "quillmerePdfFirstPage");
    return firstPage ? firstPage(path, fit) : QImage();
}
