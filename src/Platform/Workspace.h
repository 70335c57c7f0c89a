#pragma once

#include "Platform/Installable.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The desktop's applications and file manager: launching an installed application by its
// desktop-entry id, and showing a file in the file manager.
class Workspace : public Installable<Workspace> {
public:
    virtual ~Workspace() = default;

    // Starts the application whose desktop entry is exactly `id`.desktop; false when there is
    // none or it could not be started.
    virtual bool open(const QString& id) = 0;
    // Shows `file` selected in the file manager, or at least opens its folder.
    virtual void reveal(const QUrl& file) = 0;

private:
    friend class Installable<Workspace>;
    static Workspace& system();
};
