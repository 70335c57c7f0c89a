#include "Platform/Linux/Module.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>

#include <map>
#include <memory>

namespace {

// Installed, the modules lie in the library folder beside the program's; a program run from its
// build folder, or a test, finds them in the build folder.
QStringList folders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/" QUILLMERE_MODULES_FROM_PROGRAM),
            QStringLiteral(QUILLMERE_BUILD_MODULES)};
}

} // namespace

QFunctionPointer Module::function(const char* name, const char* symbol)
{
    // Never destroyed: a worker may still be loading a module while the program exits.
    static auto* lock = new QMutex;
    // Never unloaded: what a module made lives on in the program.
    static auto* loaded = new std::map<QByteArray, std::unique_ptr<QLibrary>>;
    const QMutexLocker locker(lock);
    const auto [entry, first] = loaded->try_emplace(name);
    if (first) {
        for (const QString& folder : folders()) {
            auto library = std::make_unique<QLibrary>(folder + QStringLiteral("/quillmere-") + QLatin1String(name)
                                                      + QStringLiteral(".so"));
            // Every symbol bound now: one the program lacks fails the load here, not a call later.
            library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
            if (library->load()) {
                entry->second = std::move(library);
                break;
            }
        }
    }
    return entry->second ? entry->second->resolve(symbol) : nullptr;
}
