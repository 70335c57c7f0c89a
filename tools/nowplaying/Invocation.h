#pragma once

#include <QString>
#include <QStringList>

// One run of the adapter as its command line asks for it:
//   stream [--micros] [--debounce=MS]   get [--micros]   send 2|4|5|6   seek MICROSECONDS
// Times are always written in microseconds; "--micros" is accepted because callers name it.
// "fetch URL" is the adapter's own: the child that downloads a cover for it.
struct Invocation {
    enum class Kind { Stream, Get, Send, Seek, Fetch };

    Kind kind = Kind::Get;
    int debounceMillis = 50;
    int sendCode = 0;
    qint64 positionMicros = 0;
    QString url;
    // Empty when the command line is valid; otherwise what is wrong with it.
    QString error;

    static Invocation parse(const QStringList& arguments);
    static QString usage();
};
