/*
 * Turns the command line into one Invocation, or into one that carries only an error text. The
 * first argument picks the command: stream and get share an option loop, while send and seek first
 * have an optional player taken out and must then have exactly one argument left. Nothing here
 * prints or exits, so a caller has to look at `error` before it uses the other fields, which keep
 * their defaults on failure.
 */
#include "Invocation.h"

#include "ArtUrl.h"

namespace {

constexpr int longestDebounceMillis = 10000;

// Stricter than Qt's number parsing, which accepts signs and surrounding blanks: "+5", "-5" and "
// 5" are refused here. Empty text needs its own test, since the loop would let it pass.
bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

Invocation failed(const QString& error)
{
    Invocation invocation;
    invocation.error = error;
    return invocation;
}

Invocation withOptions(Invocation::Kind kind, const QStringList& options)
{
    static const QString shown = QStringLiteral("--shown=");
    Invocation invocation;
    invocation.kind = kind;
    for (const QString& option : options) {
        if (option == u"--micros")
            continue;
        if (option.startsWith(shown)) {
            // Refusing an empty value is also what lets a non-empty `shown` mean that the option
            // was already seen.
            if (!invocation.shown.isEmpty() || option.size() == shown.size())
                return failed(QStringLiteral("--shown names one player, once"));
            invocation.shown = option.mid(shown.size());
            continue;
        }
        // For get this does not match, so a debounce ends in the unknown-argument error.
        if (kind == Invocation::Kind::Stream && option.startsWith(u"--debounce=")) {
            const QString value = option.mid(int(qstrlen("--debounce=")));
            bool ok = false;
            const int millis = value.toInt(&ok);
            // Digits alone are not enough: "99999999999" overflows an int and leaves `ok` false.
            // Values from 0 to 10000 pass.
            if (!allDigits(value) || !ok || millis > longestDebounceMillis)
                return failed(u"invalid debounce: " % value);
            invocation.debounceMillis = millis;
            continue;
        }
        return failed(u"unknown argument: " % option);
    }
    return invocation;
}

// Takes "--player=ID" out of `rest`; false when it is there more than once or names nothing.
bool takePlayer(QStringList& rest, QString& player)
{
    static const QString option = QStringLiteral("--player=");
    for (qsizetype i = 0; i < rest.size();) {
        if (!rest[i].startsWith(option)) {
            ++i;
            continue;
        }
        if (!player.isEmpty() || rest[i].size() == option.size())
            return false;
        // The index stays where it is, because the next argument moves into the place of the one
        // taken.
        player = rest.takeAt(i).mid(option.size());
    }
    return true;
}

} // namespace

Invocation Invocation::parse(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return failed(QStringLiteral("missing command"));
    const QString& command = arguments.first();
    QStringList rest = arguments.mid(1);
    if (command == u"stream")
        return withOptions(Kind::Stream, rest);
    if (command == u"get")
        return withOptions(Kind::Get, rest);
    QString player;
    if ((command == u"send" || command == u"seek") && !takePlayer(rest, player))
        return failed(QStringLiteral("--player names one player, once"));
    if (command == u"send") {
        static const QStringList codes{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
        // Compared as text, so "02" is refused and the conversion below cannot fail.
        if (rest.size() != 1 || !codes.contains(rest.first()))
            return failed(u"send takes one of 2, 4, 5, 6, got: " % rest.join(u' '));
        Invocation invocation;
        invocation.kind = Kind::Send;
        invocation.sendCode = rest.first().toInt();
        invocation.player = player;
        return invocation;
    }
    if (command == u"seek") {
        bool ok = false;
        // The count is tested before first(), which must not be called on an empty list. A number
        // too large for 64 bits leaves `ok` false.
        const qint64 micros = rest.size() == 1 ? rest.first().toLongLong(&ok) : 0;
        if (rest.size() != 1 || !allDigits(rest.first()) || !ok)
            return failed(u"seek takes a position in whole microseconds, got: " % rest.join(u' '));
        Invocation invocation;
        invocation.kind = Kind::Seek;
        invocation.positionMicros = micros;
        invocation.player = player;
        return invocation;
    }
    if (command == u"fetch") {
        // File and data addresses are refused, since ArtworkFetcher reads those without a child.
        if (rest.size() != 1 || ArtUrl::kindOf(rest.first()) != ArtUrl::Kind::Remote)
            return failed(u"fetch takes one http or https address, got: " % rest.join(u' '));
        Invocation invocation;
        invocation.kind = Kind::Fetch;
        invocation.url = rest.first();
        return invocation;
    }
    return failed(u"unknown command: " % command);
}

// "fetch" is left out because ArtworkFetcher starts it, not a user.
QString Invocation::usage()
{
    return QStringLiteral("usage: quillmere-nowplaying stream [--micros] [--debounce=MS] [--shown=ID]\n"
                          "       quillmere-nowplaying get [--micros] [--shown=ID]\n"
                          "       quillmere-nowplaying send 2|4|5|6 [--player=ID]\n"
                          "       quillmere-nowplaying seek MICROSECONDS [--player=ID]\n");
}
