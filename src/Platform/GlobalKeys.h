#pragma once

#include "Platform/Installable.h"

#include <QObject>

#include <optional>

// System-wide key combinations: Control+Super with a digit key, delivered even while another
// program has the keyboard focus.
class GlobalKeys : public QObject, public Installable<GlobalKeys> {
    Q_OBJECT
public:
    using Ref = int;

    using QObject::QObject;

    // Takes Control+Super+`digit` (0...9) for `id`; nullopt when the system refuses the key.
    virtual std::optional<Ref> grab(int digit, quint32 id) = 0;
    virtual void release(Ref ref) = 0;

Q_SIGNALS:
    // A grabbed combination went down; `id` is the one given to grab().
    void pressed(quint32 id);

private:
    friend class Installable<GlobalKeys>;
    static GlobalKeys& system();
};
