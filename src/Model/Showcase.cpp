/*
 * Holds the variable in a function-local static, so later changes to the environment go unseen.
 */
#include "Model/Showcase.h"

#include <QtGlobal>

const std::optional<QString>& Showcase::folder()
{
    static const std::optional<QString> value = qEnvironmentVariableIsSet("QUILLMERE_SHOWCASE")
        ? std::optional<QString>(qEnvironmentVariable("QUILLMERE_SHOWCASE"))
        : std::nullopt;
    return value;
}
