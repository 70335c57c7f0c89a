#include "Platform/LoginItem.h"

#include "Platform/DesktopEntry.h"
#include "Platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

LoginItem& LoginItem::system()
{
    // The program is looked for only when the entry is written, on a worker: finding
    // the installed entry reads every application folder, and the settings, which ask whether the
    // entry is there, are read before the first island shows.
    static AutostartEntry entry(AutostartEntry::standardFolder(), [running = QCoreApplication::applicationFilePath()] {
        const auto installed = DesktopEntry::find(QStringLiteral("quillmere"), DesktopEntry::applicationFolders());
        return AutostartEntry::program(qEnvironmentVariable("APPIMAGE"), installed ? installed->exec : QString(), running);
    });
    return entry;
}

AutostartEntry::AutostartEntry(QString folder, std::function<QString()> executable)
    : folder_(std::move(folder)), executable_(std::move(executable))
{
}

QString AutostartEntry::standardFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
}

QString AutostartEntry::program(const QString& appImage, const QString& installedExec, const QString& running)
{
    // An AppImage runs from a temporary mount; the image file itself is what must start again.
    if (!appImage.isEmpty())
        return appImage;
    // An installed copy starts the same way from the menu and at login.
    if (const auto arguments = DesktopEntry::arguments(installedExec))
        return arguments->first();
    return running;
}

QString AutostartEntry::path() const { return folder_ + "/quillmere.desktop"; }

QString AutostartEntry::standardPath() { return AutostartEntry(standardFolder(), {}).path(); }

bool AutostartEntry::enabled() const { return QFile::exists(path()); }

std::optional<QString> AutostartEntry::quoteExecArgument(const QString& argument)
{
    if (argument.contains('\n') || argument.contains('\r'))
        return std::nullopt;
    QString quoted = "\"";
    for (const QChar c : argument) {
        // Inside quotes these four take a backslash; the value's own escaping then doubles
        // every backslash once more. `%` starts a field code, so it is doubled.
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

bool AutostartEntry::setEnabled(bool on)
{
    if (!on)
        return !QFile::exists(path()) || QFile::remove(path());
    const auto exec = quoteExecArgument(executable_());
    if (!exec || !QDir().mkpath(folder_))
        return false;
    const QString text = "[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Quillmere\n"
                         "Exec=" + *exec + "\n"
                         "X-GNOME-Autostart-enabled=true\n";
    return WholeFile::write(path(), text.toUtf8());
}
