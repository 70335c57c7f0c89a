#pragma once

#include "Platform/Scheduler.h"
#include "Services/ShellProblem.h"
#include "Services/ShellView.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

// The one terminal of the application and the user's login shell in it. The view lives as long
// as the process and is moved between the islands' cards; the shell starts the first time the
// Terminal section shows and starts afresh when it ends, unless it ended within a second of
// starting, or within a few seconds several times in a row: then it waits for a restart or the
// next showing, so a broken shell cannot loop.
class Shell : public QObject {
    Q_OBJECT
public:
    struct Setting {
        std::optional<QString> shellVariable; // $SHELL
        QString home;
        QString fallback = QStringLiteral("/bin/sh");
    };

    using ViewMaker = std::function<std::unique_ptr<ShellView>()>;

    // How the shared instance makes its view; installed once by the composition root.
    static void installViewMaker(ViewMaker maker);
    static Shell& shared();

    Shell(std::unique_ptr<ShellView> view, Setting setting, QObject* parent = nullptr);
    ~Shell() override;

    // The shell's file name ("zsh" before any start).
    QString title() const { return title_; }
    bool running() const { return running_; }
    // Why no shell runs, shown on the card, in the language of the moment; empty while all is
    // well.
    QString problem() const { return problem_.text(); }
    // The path of the shell last started, for the Terminal settings page.
    QString startedShell() const { return startedShell_; }
    ShellView& view() { return *view_; }

    // Starts the shell unless it runs, with a fresh count of quick ends (a showing, a restart).
    void startIfNeeded();
    void restart();
    void applyTheme();

    // The shell to run: $SHELL (or /bin/zsh) when it is an executable file, else the fallback,
    // else none.
    static std::optional<QString> chooseShell(const std::optional<QString>& variable, const QString& fallback);

    // A shell ending sooner than this after its start is not started again by itself,
    static constexpr double shortestLife = 1.0;
    // nor is one that ends sooner than this so many times in a row (an rc file that works a
    // while and exits).
    static constexpr double shortLife = 5.0;
    static constexpr int shortLivesInARow = 3;
    static constexpr double restartDelay = 0.4;

Q_SIGNALS:
    void changed();

private:
    void launch();
    void terminated(std::optional<int> exitCode);

    std::unique_ptr<ShellView> view_;
    Setting setting_;
    QString title_ = QStringLiteral("zsh");
    bool running_ = false;
    ShellProblem problem_;
    QString startedShell_;
    QDateTime startedAt_;
    int shortLives_ = 0;
    Scheduler::Handle restarting_;
};
