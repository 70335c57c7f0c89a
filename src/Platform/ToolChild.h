#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs an external tool to its end on the calling thread, with an argument vector (never a shell)
// and no standard input. Its output counts as progress of the thread's ToolWatch, and the child
// is killed when that watch stops or when `limitSeconds` have passed.
class ToolChild {
public:
    struct Result {
        // Started, ran to its end and exited 0.
        bool ok = false;
        QByteArray out;
        // The end of its error output, at most `errorTail` bytes: a tool says last why it failed.
        QByteArray err;
    };
    static constexpr qsizetype errorTail = 64 * 1024;

    static Result run(const QString& program, const QStringList& arguments, double limitSeconds = 0);
};
