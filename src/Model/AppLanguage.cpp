/*
 * Keeps one language code for the process and picks between paired texts by it.
 */
#include "Model/AppLanguage.h"

#include "Platform/Defaults.h"

#include <optional>

namespace {

std::optional<QString>& current()
{
    static std::optional<QString> code;
    return code;
}

} // namespace

QString appLanguage()
{
    auto& code = current();
    if (!code)
        code = Defaults::shared().string("language").value_or("en");
    return *code;
}

// Even an empty code counts as set, so the stored one is no longer read.
void setAppLanguage(const QString& code) { current() = code; }

QString L(const char* english, const char* russian)
{
    return QString::fromUtf8(appLanguage() == QLatin1String("ru") ? russian : english);
}
