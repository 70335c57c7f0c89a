#pragma once

#include "Platform/Installable.h"

#include <QString>

#include <functional>
#include <optional>

// Whether the program starts when the user logs in. On Linux this is an XDG autostart entry.
// Asked and changed from one worker at a time (the settings' login writes), besides the first
// look when the settings load.
class LoginItem : public Installable<LoginItem> {
public:
    virtual ~LoginItem() = default;
    virtual bool enabled() const = 0;
    // False when the entry could not be written or removed.
    virtual bool setEnabled(bool on) = 0;

private:
    friend class Installable<LoginItem>;
    static LoginItem& system();
};

// The autostart entry `folder`/quillmere.desktop that starts the program `executable` gives,
// asked each time the entry is written.
class AutostartEntry final : public LoginItem {
public:
    AutostartEntry(QString folder, std::function<QString()> executable);
    static QString standardFolder();
    // The entry in the standard folder.
    static QString standardPath();
    // What starts at login: the AppImage file when the program runs from one, else the program
    // of the installed desktop entry's Exec line (`installedExec`, empty when none is
    // installed), else the program running now.
    static QString program(const QString& appImage, const QString& installedExec, const QString& running);

    bool enabled() const override;
    bool setEnabled(bool on) override;
    QString path() const;

    // One argument of an Exec line, quoted so that spaces, quotes, `$`, backslashes and `%`
    // reach the program unchanged; nullopt for what an Exec value cannot carry (line breaks).
    static std::optional<QString> quoteExecArgument(const QString& argument);

private:
    QString folder_;
    std::function<QString()> executable_;
};
