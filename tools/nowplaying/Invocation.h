#pragma once

#include <QString>
#include <QStringList>

// One run of the adapter as its command line asks for it:
//   stream [--micros] [--debounce=MS]   get [--micros]   send 2|4|5|6   seek MICROSECONDS
// Times are always written in microseconds; "--micros" is accepted because callers name it.
// "stream" and "get" may name the player whose track the program shows ("--shown=ID"): among
// the players found at start it counts as the most recently active.
// A command may name its player ("--player=ID", the identifier the payloads carry): the program
// commands the player whose track it shows, which need not be the one the adapter would pick.
// "fetch URL" is the adapter's own: the child that downloads a cover for it.
struct Invocation {
    enum class Kind { Stream, Get, Send, Seek, Fetch };

    Kind kind = Kind::Get;
    int debounceMillis = 50;
    int sendCode = 0;
    qint64 positionMicros = 0;
    // The player a command goes to; empty for the current one.
    QString player;
    // The player the program shows; empty for none.
    QString shown;
    QString url;
    // Empty when the command line is valid; otherwise what is wrong with it.
    QString error;

    static Invocation parse(const QStringList& arguments);
    static QString usage();
};
