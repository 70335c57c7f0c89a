#pragma once

#include "Platform/DesktopEntry.h"
#include "Platform/Workspace.h"

// The workspace of a freedesktop desktop: applications from their desktop entries, started
// without a shell; files shown through the file manager's ShowItems call on the session bus,
// or their folder opened when no file manager answers.
class XdgWorkspace final : public Workspace {
public:
    explicit XdgWorkspace(QStringList folders);

    bool open(const QString& id) override;
    void reveal(const QUrl& file) override;

private:
    QStringList folders_;
};
