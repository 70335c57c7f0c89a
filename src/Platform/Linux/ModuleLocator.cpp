#include "Platform/Locator.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

#include <QCoreApplication>

namespace {

// The position from the module quillmere-location, which links Qt Positioning: loaded at the
// first question. Without the module there is no position, answered later as a locator would.
class ModuleLocator final : public Locator {
public:
    void find(Completion done) override
    {
        if (const auto find = Module::find<ModuleEntry::FindPosition>("location", "quillmereFindPosition"))
            find(done);
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { done(std::nullopt); }, Qt::QueuedConnection);
    }
};

} // namespace

Locator& Locator::system()
{
    static ModuleLocator locator;
    return locator;
}
