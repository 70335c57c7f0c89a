#include "App/Hotkeys.h"

#include "Model/Config.h"

Hotkeys& Hotkeys::shared()
{
    static Hotkeys* instance = new Hotkeys(GlobalKeys::shared(), Config::shared());
    return *instance;
}

Hotkeys::Hotkeys(GlobalKeys& keys, Config& config, QObject* parent) : QObject(parent), keys_(keys), config_(config) {}

std::optional<Pane> Hotkeys::paneFor(quint32 id)
{
    if (id < 1 || id > digits.size())
        return std::nullopt;
    return allCases<Pane>()[id - 1];
}

void Hotkeys::installHandler()
{
    if (handlerInstalled_)
        return;
    // Queued: the key event is answered first and the press acts in its own turn.
    connect(&keys_, &GlobalKeys::pressed, this, &Hotkeys::handle, Qt::QueuedConnection);
    handlerInstalled_ = true;
}

void Hotkeys::registerKeys()
{
    for (GlobalKeys::Ref ref : std::as_const(refs_))
        keys_.release(ref);
    refs_.clear();
    if (!config_.hotkeys())
        return;
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (const auto ref = keys_.grab(digits[i], quint32(i + 1)))
            refs_.append(*ref);
}

void Hotkeys::handle(quint32 id)
{
    if (const auto pane = paneFor(id))
        Q_EMIT pressed(*pane);
}
