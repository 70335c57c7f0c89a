#pragma once

#include <QObject>

#include <optional>

// System-wide key combinations: Control+Super with a digit key, delivered even while another
// program has the keyboard focus.
class GlobalKeys : public QObject {
    Q_OBJECT
public:
    using Ref = int;

    using QObject::QObject;

    // Takes Control+Super+`digit` (0...9) for `id`; nullopt when the system refuses the key.
    virtual std::optional<Ref> grab(int digit, quint32 id) = 0;
    virtual void release(Ref ref) = 0;

    static GlobalKeys& shared();
    // Installs `keys` as the shared one; nullptr restores the system's.
    static void install(GlobalKeys* keys);

Q_SIGNALS:
    // A grabbed combination went down; `id` is the one given to grab().
    void pressed(quint32 id);
};
