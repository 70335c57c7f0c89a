/*
 * Turns a stored shell failure into a sentence at the moment it is asked for. The text method
 * chooses the wording by kind, and for a shell that did not start it has stepText word each failed
 * step and joins the results.
 */
#include "Services/ShellProblem.h"

#include "Model/AppLanguage.h"
#include "Services/Shell.h"

#include <QStringList>

namespace {

// Drops the codes below 0x20 and those from 0x7f to 0x9f, line breaks and tabs included. An escape
// sequence loses its lead character and stays as plain text: ESC[31m becomes [31m.
QString withoutControls(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 0x20 && !(u >= 0x7f && u <= 0x9f))
            result += c;
    }
    return result;
}

} // namespace

QString ShellProblem::stepText(const TerminalProcess::Problem& step, const QString& executable, const QString& folder)
{
    // The step carries a system error number, which Qt turns into the system's own message.
    const QString reason = qt_error_string(step.error);
    switch (step.step) {
    case TerminalProcess::Problem::EnterFolder:
        // Both values go into one arg call, so a "%2" inside a folder name is not taken for a
        // placeholder. The filter runs last and so covers the inserted name too.
        return withoutControls(
            L("Could not enter the folder %1: %2", "Не удалось перейти в папку %1: %2").arg(folder, reason));
    case TerminalProcess::Problem::Execute:
        return withoutControls(L("Could not start %1: %2", "Не удалось запустить %1: %2").arg(executable, reason));
    case TerminalProcess::Problem::OpenTerminal:
        return withoutControls(L("Could not open a terminal: %1", "Не удалось открыть терминал: %1").arg(reason));
    }
    return {};
}

QString ShellProblem::text() const
{
    switch (kind) {
    case Kind::none:
        return {};
    case Kind::nothingToRun:
        return L("neither %1 nor %2 is an executable file", "ни %1, ни %2 не является исполняемым файлом")
            .arg(shell, fallback);
    case Kind::notStarted: {
        QStringList texts;
        for (const TerminalProcess::Problem& step : steps)
            texts.append(stepText(step, shell, folder));
        return texts.join(QStringLiteral("; "));
    }
    case Kind::endedAtOnce:
        return L("it ended at once with code %1", "она сразу завершилась с кодом %1").arg(exitCode);
    case Kind::killedAtOnce:
        return L("it was killed at once", "она сразу была прервана");
    // The numbers come from the limits Shell applies, so the text follows them when they change:
    // now 3 times and 5 seconds.
    case Kind::endedOften:
        return L("it ended %1 times in a row within %2 seconds of its start",
                 "она завершалась %1 раза подряд в первые %2 секунд")
            .arg(Shell::shortLivesInARow)
            .arg(Shell::shortLife);
    }
    return {};
}
