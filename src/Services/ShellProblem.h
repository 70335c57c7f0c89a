#pragma once

#include "Platform/TerminalProcess.h"

#include <QString>

#include <vector>

// Why no shell runs, kept as what happened rather than as text, so that it reads in the language
// chosen by the time it is shown.
struct ShellProblem {
    enum class Kind { none, nothingToRun, notStarted, endedAtOnce, killedAtOnce, endedOften };
    Kind kind = Kind::none;
    // nothingToRun: the shell asked for; notStarted: the one that did not start.
    QString shell{};
    // nothingToRun: the shell tried in its place.
    QString fallback{};
    // notStarted: the folder it was to start in, and what kept it from starting.
    QString folder{};
    std::vector<TerminalProcess::Problem> steps{};
    // endedAtOnce.
    int exitCode = 0;

    bool isEmpty() const { return kind == Kind::none; }
    // In the language of the moment; empty for none.
    QString text() const;

    // What kept `executable` from starting in `folder`, as the terminal and the card say it,
    // without control characters: outside text must not drive the terminal.
    static QString stepText(const TerminalProcess::Problem& step, const QString& executable, const QString& folder);
};
