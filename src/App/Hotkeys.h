#pragma once

#include "Model/Choices.h"
#include "Platform/GlobalKeys.h"

#include <QList>
#include <QObject>

#include <array>
#include <optional>

class Config;

// The seven system-wide shortcuts Control+Super+1...7, one per section in section order. A press
// comes out as `pressed` in a later turn of the event loop, never inside the key event.
class Hotkeys : public QObject {
    Q_OBJECT
public:
    static Hotkeys& shared();
    Hotkeys(GlobalKeys& keys, Config& config, QObject* parent = nullptr);

    // The digit keys in section order, and the id each registration carries (position + 1).
    static constexpr std::array<int, 7> digits{1, 2, 3, 4, 5, 6, 7};
    // The section of a registration id; nullopt outside 1...7.
    static std::optional<Pane> paneFor(quint32 id);

    // Starts listening for presses; later calls do nothing. Stays for the life of the process.
    void installHandler();
    bool handlerInstalled() const { return handlerInstalled_; }
    // Drops every registration, then, while the hotkeys setting is on, takes each key the
    // system grants; any number of calls leaves each granted key registered once.
    void registerKeys();
    int registered() const { return int(refs_.size()); }

Q_SIGNALS:
    void pressed(Pane pane);

private Q_SLOTS:
    void handle(quint32 id);

private:
    GlobalKeys& keys_;
    Config& config_;
    QList<GlobalKeys::Ref> refs_;
    bool handlerInstalled_ = false;
};
