#include "Platform/Locator.h"

#include "Platform/Linux/ModuleEntries.h"
#include "Platform/Linux/ModuleLoad.h"
#include "Platform/SystemBus.h"

#include <QCoreApplication>

namespace {

// The position from the module quillmere-location, which links Qt Positioning: loaded off the
// main thread at the first question (ModuleLoad.h). Without the module there is no position,
// answered later as a locator would.
class ModuleLocator final : public Locator {
public:
    // The module asks the system bus for the position service: not before the bus answers.
    void find(Completion done) override
    {
        SystemBus::whenAnswering(QCoreApplication::instance(), [this, done = std::move(done)] {
            find_.call([done](QFunctionPointer entry) {
                if (entry)
                    reinterpret_cast<ModuleEntry::FindPosition*>(entry)(done);
                else
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { done(std::nullopt); },
                                              Qt::QueuedConnection);
            });
        });
    }

private:
    ModuleLoad find_{"location", "quillmereFindPosition"};
};

} // namespace

Locator& Locator::system()
{
    static auto* locator = new ModuleLocator;
    return *locator;
}
