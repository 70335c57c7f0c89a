// The module quillmere-pdf (Module.h): the first page of a PDF document through Poppler.
#include "Platform/Linux/ModuleEntries.h"

#include <QImage>
#include <QString>

#include <poppler-qt6.h>

#include <algorithm>

extern "C" Q_DECL_EXPORT QImage quillmerePdfFirstPage(const QString& path, int fit)
{
    // Poppler says what it thinks of every damaged or empty document on the program's stderr;
    // such a document simply has no picture here.
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1 || fit <= 0)
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    const double longest = std::max(points.width(), points.height());
    if (longest <= 0)
        return {};
    const double dpi = 72.0 * fit / longest;
    return page->renderToImage(dpi, dpi);
}
static_assert(std::is_same_v<decltype(quillmerePdfFirstPage), ModuleEntry::PdfFirstPage>);
