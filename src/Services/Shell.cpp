/*
 * Keeps one login shell alive in a terminal view and decides after it ends whether another
 * follows. Both startIfNeeded and restart lead to launch, which picks the executable, notes the
 * start time and starts the child. The view reports the end through its terminated callback, and
 * the time lived then leads to a new launch or to a stored problem. The view maker must be
 * installed before the first call of shared, which calls it.
 */
#include "Services/Shell.h"

#include "Platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace {

Shell::ViewMaker& viewMaker()
{
    static Shell::ViewMaker maker;
    return maker;
}

bool executableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

void Shell::installViewMaker(ViewMaker maker) { viewMaker() = std::move(maker); }

Shell& Shell::shared()
{
    static Shell* shell = [] {
        const QByteArray variable = qgetenv("SHELL");
        Setting setting;
        // An unset variable stays nullopt, which chooseShell turns into /bin/zsh.
        if (!variable.isNull())
            setting.shellVariable = QString::fromLocal8Bit(variable);
        setting.home = QDir::homePath();
        return new Shell(viewMaker()(), setting);
    }();
    return *shell;
}

Shell::Shell(std::unique_ptr<ShellView> view, Setting setting, QObject* parent)
    : QObject(parent), view_(std::move(view)), setting_(std::move(setting))
{
    view_->terminated = [this](std::optional<int> exitCode) { terminated(exitCode); };
    applyTheme();
}

// The view is destroyed after this body, so an end it reported then would reach a Shell already
// partly gone.
Shell::~Shell() { view_->terminated = nullptr; }

std::optional<QString> Shell::chooseShell(const std::optional<QString>& variable, const QString& fallback)
{
    const QString wanted = variable.value_or(QStringLiteral("/bin/zsh"));
    if (executableFile(wanted))
        return wanted;
    if (executableFile(fallback))
        return fallback;
    return std::nullopt;
}

void Shell::startIfNeeded()
{
    if (running_)
        return;
    shortLives_ = 0;
    launch();
}

void Shell::launch()
{
    const std::optional<QString> path = chooseShell(setting_.shellVariable, setting_.fallback);
    if (!path) {
        problem_ = {.kind = ShellProblem::Kind::nothingToRun,
                    .shell = setting_.shellVariable.value_or(QStringLiteral("/bin/zsh")),
                    .fallback = setting_.fallback};
        Q_EMIT changed();
        return;
    }
    // Set before the start, because terminated ignores an end while this is false.
    running_ = true;
    problem_ = {};
    const QString name = QFileInfo(*path).fileName();
    startedAt_ = Clock::now();
    startedShell_ = *path;
    title_ = name;
    // The leading dash in argv[0] is the convention that makes a shell a login shell: /bin/zsh
    // runs as "-zsh".
    std::vector<TerminalProcess::Problem> steps = view_->start({*path, QLatin1Char('-') + name, setting_.home});
    // The child reports its end soon after; until then the shell counts as running.
    if (!steps.empty())
        problem_ = {.kind = ShellProblem::Kind::notStarted,
                    .shell = *path,
                    .folder = setting_.home,
                    .steps = std::move(steps)};
    Q_EMIT changed();
}

// Ctrl+C goes first to drop a half-typed line. The literal is split because "\x03e" would be read
// as the single character 0x3e.
void Shell::restart()
{
    // Typing exit is only safe when the shell reads it; a program in the foreground would take
    // it as its own input, so the whole session is hung up instead.
    if (running_ && view_->childInForeground())
        view_->sendText(QStringLiteral("\x03" "exit\n"));
    else if (running_)
        view_->hangUp();
    restarting_ = Scheduler::shared().after(restartDelay, [this] {
        // While the restart was pending, terminated left this flag alone, and startIfNeeded would
        // return at once if it were still true.
        running_ = false;
        view_->reset();
        startIfNeeded();
    });
}

void Shell::applyTheme()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    view_->applyTheme(font, TermTheme::current(), TermTheme::palette());
}

void Shell::terminated(std::optional<int> exitCode)
{
    // A pending restart starts the next shell itself.
    if (!running_ || restarting_.pending())
        return;
    running_ = false;
    const double lived = -Clock::secondsUntil(startedAt_);
    shortLives_ = lived < shortLife ? shortLives_ + 1 : 0;
    if (lived < shortestLife) {
        // A problem already set by launch names the cause more closely than the exit code, so it
        // is kept.
        if (problem_.isEmpty())
            problem_ = exitCode ? ShellProblem{.kind = ShellProblem::Kind::endedAtOnce, .exitCode = *exitCode}
                                : ShellProblem{.kind = ShellProblem::Kind::killedAtOnce};
        Q_EMIT changed();
        return;
    }
    // Lives of 2, 3 and 4 seconds count 1, 2 and 3, so the third end stops here, while a life of 5
    // seconds or more sets the count back to 0.
    if (shortLives_ >= shortLivesInARow) {
        problem_ = {.kind = ShellProblem::Kind::endedOften};
        Q_EMIT changed();
        return;
    }
    problem_ = {};
    view_->reset();
    launch();
}
