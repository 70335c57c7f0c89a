/*
 * Answers a snapshot over a plain bus connection without Qt, and gives up where its result might
 * differ from the Qt adapter's. `take` runs `snapshot`, which lists the players, loads their
 * properties in one batch, lets `PlayerChoice` pick one, reads that one's position and prints a
 * JSON line. The helpers throw `NeedsQt` from any depth, and `take` turns it into an empty result.
 * The line is returned whole at the end, so giving up late leaves nothing half printed.
 */
#include "QuickSnapshot.h"

#include "CoverCache.h"
#include "CoverLimit.h"
#include "ImageHead.h"
#include "PlayerChoice.h"
#include "Platform/AppTable.h"
#include "ShownText.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Value = WireBus::Value;

const std::string mprisPrefix = "org.mpris.MediaPlayer2.";
const std::string objectPath = "/org/mpris/MediaPlayer2";
const std::string rootInterface = "org.mpris.MediaPlayer2";
const std::string playerInterface = "org.mpris.MediaPlayer2.Player";
const std::string propertiesInterface = "org.freedesktop.DBus.Properties";

// Thrown where only the Qt adapter can answer; caught once, in `take`.
struct NeedsQt {};

// A number as Qt reads a plain value with toDouble(): strings are parsed there, which this
// reader leaves to the Qt adapter.
std::optional<double> number(const Value& value)
{
    // Expects a value already unwrapped from its variants. Signed and unsigned types sit in
    // different members, so the type letter decides which one to read.
    switch (value.type) {
    case 'y': case 'q': case 'u': case 't': case 'b': return double(value.unsignedInteger);
    case 'n': case 'i': case 'x': return double(value.integer);
    case 'd': return value.number;
    case 's': case 'o': throw NeedsQt();
    default: return std::nullopt;
    }
}

// Accepts a null pointer so that the result of a `find` can be passed straight in; a missing key
// and a value that is not text look the same to the caller.
std::optional<std::string> text(const Value* value)
{
    if (!value || !value->unwrapped().isText())
        return std::nullopt;
    return value->unwrapped().text;
}

// Callers index `body[0]` only after this check, which also covers a player that answered with an
// error.
bool isStringMap(const WireBus::Reply& reply)
{
    return !reply.error && reply.signature == "a{sv}" && reply.body.size() == 1;
}

struct Player {
    std::string name;
    bool usable = false;
    std::string desktopEntry;
    // Borrowed from the reply the player was loaded from, so those replies must live as long as
    // this pointer is used.
    const Value* metadata = nullptr;
    std::string status;
    std::optional<double> rate;
    std::uint64_t startedAt = 0;
    std::uint64_t activeAt = 0;

    bool playing() const { return status == "Playing"; }
    std::optional<std::string> field(const char* key) const { return metadata ? text(metadata->find(key)) : std::nullopt; }
    // Only a title makes a track; an artist or a length alone does not.
    bool hasTrack() const
    {
        const auto title = field("xesam:title");
        return title && !title->empty();
    }
};

void take(Player& player, const WireBus::Reply& root, const WireBus::Reply& properties)
{
    // A failed root reply costs only the desktop entry. Without the player properties, checked
    // next, the player stays unusable and is never a candidate.
    if (isStringMap(root)) {
        if (const auto entry = text(root.body[0].find("DesktopEntry")))
            player.desktopEntry = *entry;
    }
    if (!isStringMap(properties))
        return;
    player.usable = true;
    const Value& all = properties.body[0];
    // Qt reads only a dictionary of variants as metadata; anything else counts as none.
    if (const Value* metadata = all.find("Metadata"); metadata && metadata->unwrapped().type == 'a') {
        const Value& map = metadata->unwrapped();
        // Looking at the first entry is enough, since all elements of a D-Bus array share one
        // type. An empty array has no entry to look at and is accepted.
        const bool variants = map.items.empty()
            || (map.items[0].type == '{' && map.items[0].items[0].type == 's' && map.items[0].items[1].type == 'v');
        if (variants)
            player.metadata = &map;
    }
    // A missing status leaves the text empty, which counts as not playing.
    if (const Value* status = all.find("PlaybackStatus")) {
        const Value& plain = status->unwrapped();
        if (plain.isText())
            player.status = plain.text;
        else if (plain.type == 'a' || plain.type == '(')
            throw NeedsQt();
    }
    if (const Value* rate = all.find("Rate"))
        player.rate = number(rate->unwrapped());
}

std::string artistText(const Value* artist)
{
    if (!artist)
        return {};
    const Value& plain = artist->unwrapped();
    if (plain.isText())
        return plain.text;
    std::string names;
    if (plain.type != 'a')
        return {};
    for (const Value& name : plain.items) {
        // One element of another type discards the whole list, including names already gathered,
        // whereas an empty name is merely skipped.
        if (name.type != 's')
            return {};
        if (name.text.empty())
            continue;
        if (!names.empty())
            names += ", ";
        names += name.text;
    }
    return names;
}

std::optional<std::int64_t> position(const WireBus::Reply& reply)
{
    // A player that reports no position still gets a payload, only without the two position keys.
    if (reply.error || reply.body.empty())
        return std::nullopt;
    const Value& plain = reply.body[0].unwrapped();
    switch (plain.type) {
    case 'n': case 'i': case 'x': return plain.integer;
    case 'y': case 'q': case 'u': case 'b': return std::int64_t(plain.unsignedInteger);
    case 't':
        // Beyond this the value does not fit the signed result.
        if (plain.unsignedInteger > std::uint64_t(INT64_MAX))
            throw NeedsQt();
        return std::int64_t(plain.unsignedInteger);
    case 'a': case '(': case 'h': case 'g': return std::nullopt;
    default: throw NeedsQt();
    }
}

std::optional<std::string> readCover(const std::string& path)
{
    // Without O_NONBLOCK, opening a named pipe that nobody writes to would hang here, before the
    // check for a regular file can reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat status {};
    // Takes a total size, not an increment: the second call goes on from where the first stopped,
    // as both the file offset and `bytes` have advanced.
    const auto readUpTo = [fd, &bytes](std::size_t size) {
        while (bytes.size() < size) {
            char buffer[65536];
            const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, size - bytes.size()));
            if (got <= 0)
                return;
            bytes.append(buffer, std::size_t(got));
        }
    };
    // Size and kind are checked before any read, so an oversized file or a device costs nothing
    // more.
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0
        && std::size_t(status.st_size) <= CoverLimit::largest;
    if (ok) {
        // The first bytes decide whether this is an image at all before the rest is loaded.
        readUpTo(32);
        ok = ImageHead::isImage(bytes);
    }
    if (ok) {
        // Asks for one byte more than allowed, so that a file that has grown since `fstat` is
        // noticed instead of being cut off at the limit.
        readUpTo(CoverLimit::largest + 1);
        ok = bytes.size() <= CoverLimit::largest;
    }
    ::close(fd);
    return ok ? std::optional(bytes) : std::nullopt;
}

std::string artwork(const std::string& url)
{
    // Ignores case in the URL only, so the prefixes passed in must be lower case: "FILE:" matches
    // "file:".
    const auto scheme = [&url](std::string_view prefix) {
        return url.size() >= prefix.size()
            && std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
    };
    // A remote cover the Qt adapter downloaded on an earlier run is read back as it reads it.
    if (scheme("http:") || scheme("https:")) {
        if (auto kept = CoverCache::read(url))
            return std::move(*kept);
        throw NeedsQt();
    }
    if (scheme("data:"))
        throw NeedsQt();
    // An empty URL or an unknown scheme means no cover, not a reason to give up.
    if (!scheme("file:"))
        return {};
    const auto path = QuickSnapshot::localPath(url);
    if (!path)
        throw NeedsQt();
    // An unreadable or unsuitable file also just leaves the cover out.
    return readCover(*path).value_or(std::string());
}

bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = std::uint8_t(text[i]);
        // The lead byte gives the sequence length, with 0 for bytes that cannot start a character:
        // continuation bytes, 0xc0 and 0xc1, which could only begin overlong forms, and 0xf5
        // upwards, which would exceed the Unicode range.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3 : lead >= 0xf0 && lead < 0xf5 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f and 0x07 for lengths 2, 3
        // and 4. E2 82 AC thus starts with 2 and grows to 0x82 and then 0x20ac.
        std::uint32_t code = length == 1 ? lead : lead & (0xff >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = std::uint8_t(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3f);
        }
        constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, values past the last code point and surrogates. E0 80 80, for
        // instance, decodes to 0, below the 0x800 that three bytes must reach.
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
            return false;
        i += length;
    }
    return true;
}

std::int64_t epochMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The payload as QJsonDocument writes it: keys in order, compact.
class Json {
public:
    // `raw` goes into the output untouched, so it must already be valid JSON; strings belong in
    // `text`, which quotes and escapes them.
    void add(const char* key, const std::string& raw) { fields_[key] = raw; }
    void text(const char* key, const std::string& value)
    {
        if (!value.empty())
            add(key, QuickSnapshot::jsonText(value));
    }
    bool has(const char* key) const { return fields_.contains(key); }
    std::string line() const
    {
        std::string out = "{";
        for (const auto& [key, raw] : fields_) {
            // Longer than the opening brace means that a field has been written before this one.
            if (out.size() > 1)
                out += ',';
            out += QuickSnapshot::jsonText(key) + ':' + raw;
        }
        return out + "}\n";
    }

private:
    // A sorted map, so the order of the `add` calls does not affect the output.
    std::map<std::string, std::string> fields_;
};

std::string snapshot(WireBus& bus, std::string_view shown)
{
    const auto names = bus.callAll({{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", {}}});
    // The signature check is what allows the code below to treat the body as one array of strings.
    if (!names || (*names)[0].error || (*names)[0].signature != "as")
        throw NeedsQt();
    std::vector<Player> players;
    for (const Value& name : (*names)[0].body[0].items) {
        if (!name.text.starts_with(mprisPrefix))
            continue;
        Player player;
        player.name = name.text;
        players.push_back(std::move(player));
    }
    // The players found at start get their moments in name order, as in the stream.
    std::ranges::sort(players, {}, &Player::name);
    std::vector<WireBus::Call> loads;
    for (const Player& player : players) {
        // Two calls per player, root interface first; the loop over the replies relies on this
        // pairing through `2 * i` and `2 * i + 1`.
        loads.push_back({player.name, objectPath, propertiesInterface, "GetAll", {rootInterface}});
        loads.push_back({player.name, objectPath, propertiesInterface, "GetAll", {playerInterface}});
    }
    const auto loaded = bus.callAll(loads);
    if (!loaded)
        throw NeedsQt();
    for (std::size_t i = 0; i < players.size(); ++i)
        take(players[i], (*loaded)[2 * i], (*loaded)[2 * i + 1]);
    // The one the program shows last, as in the stream.
    std::vector<Player*> order;
    // `order` points into `players`, which must not be resized or sorted from here on.
    for (Player& player : players)
        order.push_back(&player);
    // Players for which this is true come first, so the shown one moves to the end while the
    // others keep their name order.
    std::ranges::stable_partition(order, [shown](const Player* player) {
        return shown.empty() || AppTable::fromPlayer(player->desktopEntry, player->name) != shown;
    });
    std::uint64_t ticks = 0;
    std::vector<PlayerChoice::Candidate> candidates;
    for (Player* player : order) {
        // With A paused and B playing after it, A is active at 1, B is active at 2 and started at
        // 3. Only the order of the ticks matters, so those spent on unusable players do no harm.
        player->activeAt = ++ticks;
        if (player->playing())
            player->startedAt = ++ticks;
        if (player->usable)
            candidates.push_back({player->name, player->playing(), player->hasTrack(), player->startedAt,
                                  player->activeAt,
                                  AppTable::neverShown(AppTable::fromPlayer(player->desktopEntry, player->name))});
    }
    const std::string current = PlayerChoice::current(candidates);
    const auto chosen = std::ranges::find(players, current, &Player::name);
    // Having no current player is a valid answer, printed as null, and does not call for the Qt
    // adapter.
    if (current.empty() || chosen == players.end())
        return "null\n";
    const Player& player = *chosen;
    // Position is read on its own and only for the chosen player, as late as possible.
    const auto read = bus.callAll({{player.name, objectPath, propertiesInterface, "Get", {playerInterface, "Position"}}});
    if (!read)
        throw NeedsQt();
    const std::optional<std::int64_t> at = position((*read)[0]);
    // Taken right after the reply, because a reader extrapolates from this time and the position
    // together.
    const std::int64_t readAt = epochMicros();

    const std::string title = player.field("xesam:title").value_or(std::string());
    const std::string artist = artistText(player.metadata ? player.metadata->find("xesam:artist") : nullptr);
    const std::string album = player.field("xesam:album").value_or(std::string());
    // A text the Qt adapter would cut is left to it (a UTF-8 byte or more per UTF-16 unit), so
    // that both print the same.
    for (const std::string* text : {&title, &artist, &album})
        if (text->size() > ShownText::longest)
            throw NeedsQt();
    Json payload;
    payload.text("title", title);
    payload.text("artist", artist);
    payload.text("album", album);
    payload.text("bundleIdentifier", AppTable::fromPlayer(player.desktopEntry, player.name));
    if (const Value* length = player.metadata ? player.metadata->find("mpris:length") : nullptr) {
        const auto micros = number(length->unwrapped());
        // The same limits as in the Qt adapter's payload, so both keep or drop the same lengths.
        if (micros && std::isfinite(*micros) && *micros > 0 && *micros <= 9.0e15)
            payload.add("durationMicros", std::to_string(std::int64_t(*micros)));
    }
    if (at) {
        payload.add("elapsedTimeMicros", std::to_string(std::max<std::int64_t>(0, *at)));
        payload.add("timestampEpochMicros", std::to_string(readAt));
    }
    if (player.rate && std::isfinite(*player.rate))
        payload.add("playbackRate", QuickSnapshot::jsonNumber(*player.rate));
    payload.add("playing", player.playing() ? "true" : "false");
    // Asks about all candidates, not the chosen one: a never-shown player may be playing while a
    // paused one was picked over it.
    if (PlayerChoice::neverShownPlays(candidates))
        payload.add("neverShownPlaying", "true");
    const std::string cover = artwork(player.field("mpris:artUrl").value_or(std::string()));
    if (!cover.empty())
        payload.add("artworkData", '"' + QuickSnapshot::base64(cover) + '"');
    return payload.has("title") ? payload.line() : "null\n";
}

} // namespace

std::optional<std::string> QuickSnapshot::take(WireBus& bus, std::string_view shown)
{
    // An empty result means that the Qt adapter has to answer, which differs from the text "null",
    // a finished answer.
    try {
        return snapshot(bus, shown);
    } catch (const NeedsQt&) {
        return std::nullopt;
    }
}

std::string QuickSnapshot::jsonText(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // Plain `char` may be signed; compared directly, UTF-8 bytes from 0x80 up would be
        // negative and be escaped as control characters.
        const auto u = std::uint8_t(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

std::string QuickSnapshot::jsonNumber(double value)
{
    // The shortest form that reads back the same, as Qt writes a double.
    char buffer[64];
    // Callers must pass finite values only, as infinity and NaN would come out as words that JSON
    // does not allow. The result is not terminated, hence the explicit end.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string QuickSnapshot::base64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes takes four characters: 5 bytes need 7 / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t a = std::uint8_t(bytes[i]);
        // Bytes missing from the last group count as 0 for the bits and show as padding below: the
        // single byte "M" gives "TQ==".
        const std::uint32_t b = i + 1 < bytes.size() ? std::uint8_t(bytes[i + 1]) : 0;
        const std::uint32_t c = i + 2 < bytes.size() ? std::uint8_t(bytes[i + 2]) : 0;
        const std::uint32_t all = a << 16 | b << 8 | c;
        out += alphabet[all >> 18 & 63];
        out += alphabet[all >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[all >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[all & 63] : '=';
    }
    return out;
}

std::optional<std::string> QuickSnapshot::localPath(std::string_view url)
{
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//"))
        rest.remove_prefix(2);
    // Only an empty host: "file://host/..." names the file differently in Qt.
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto c = std::uint8_t(rest[i]);
        // An unescaped ? or # would begin a query or a fragment. Their escaped forms, such as %3F,
        // are decoded below and stay part of the name.
        if (c == '?' || c == '#' || c < 0x20 || c == 0x7f)
            return std::nullopt;
        if (c != '%') {
            path += char(c);
            continue;
        }
        unsigned byte = 0;
        // Both characters after the percent sign must exist and be hex digits: the end pointer
        // falls short for "%4g", and a URL ending in "%4" fails the length test.
        if (i + 2 >= rest.size() || std::from_chars(rest.data() + i + 1, rest.data() + i + 3, byte, 16).ptr != rest.data() + i + 3)
            return std::nullopt;
        // A zero byte would end the path early when it is opened as a C string.
        if (byte == 0)
            return std::nullopt;
        path += char(byte);
        // Skips the two digits, and the loop's own step skips the percent sign: "/a%20b" becomes
        // "/a b".
        i += 2;
    }
    // Decoded bytes that are no whole characters Qt would replace.
    if (!isUtf8(path))
        return std::nullopt;
    return path;
}
