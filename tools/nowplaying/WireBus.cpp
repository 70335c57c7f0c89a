/*
 * A small blocking D-Bus client: it connects to the session bus over a Unix socket, authenticates,
 * sends method calls and decodes the answers into trees of values. `open` has to succeed before
 * `callAll`, and it sets the one deadline that every later wait for input shares. Received bytes
 * gather in `incoming_`, from which `parse` takes whole messages and leaves an incomplete tail for
 * the next read. A failure gives false or no value, not a partial list of replies.
 */
#include "WireBus.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

// The protocol's own bounds: a message of at most 128 MiB, an array of at most 64 MiB, and
// containers nested at most 64 deep (32 arrays and 32 structures).
constexpr std::size_t largestMessage = 128u << 20;
constexpr std::uint32_t largestArray = 64u << 20;
constexpr int deepestNesting = 64;

enum : int { methodCall = 1, methodReturn = 2, errorReply = 3 };

// Monotonic time keeps the deadline right even when the wall clock is set while a call is waiting.
std::int64_t nowMillis()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// An array aligns to 4 for its length word, whatever its elements need, while structures and
// dictionary entries start on 8 even if they hold a single byte. Bytes, signatures and variants
// take the default of 1.
int alignmentOf(char type)
{
    switch (type) {
    case 'n': case 'q': return 2;
    case 'b': case 'i': case 'u': case 'h': case 's': case 'o': case 'a': return 4;
    case 'x': case 't': case 'd': case '(': case '{': return 8;
    default: return 1;
    }
}

// Where the complete type starting at `at` ends; npos when the signature is malformed there.
std::size_t typeEnd(std::string_view signature, std::size_t at, int depth = 0)
{
    // The depth limit also bounds the recursion. For "a(yv)" from 0, the array steps to the
    // structure at 1, its members end at 3 and 4, and the result is 5, just past the ')'.
    if (at >= signature.size() || depth > deepestNesting)
        return std::string_view::npos;
    switch (signature[at]) {
    case 'y': case 'b': case 'n': case 'q': case 'i': case 'u': case 'x': case 't': case 'd': case 'h':
    case 's': case 'o': case 'g': case 'v':
        return at + 1;
    case 'a':
        return typeEnd(signature, at + 1, depth + 1);
    case '(': {
        std::size_t next = at + 1;
        // An empty structure is not a type in D-Bus; refusing it here also means a structure
        // occupies at least some bytes.
        if (next < signature.size() && signature[next] == ')')
            return std::string_view::npos;
        while (next < signature.size() && signature[next] != ')') {
            next = typeEnd(signature, next, depth + 1);
            if (next == std::string_view::npos)
                return next;
        }
        return next < signature.size() ? next + 1 : std::string_view::npos;
    }
    case '{': {
        // The key is one basic type.
        const std::size_t key = at + 1;
        if (key >= signature.size() || std::string_view("ybnqiuxtdsogh").find(signature[key]) == std::string_view::npos)
            return std::string_view::npos;
        const std::size_t value = typeEnd(signature, key + 1, depth + 1);
        if (value == std::string_view::npos || value >= signature.size() || signature[value] != '}')
            return std::string_view::npos;
        return value + 1;
    }
    default:
        return std::string_view::npos;
    }
}

// A cursor over the bytes of one message. Alignment is counted from the start of the view, so the
// view has to begin at the message's first byte. After a false return `pos` and the output may
// already have changed, so callers give up the whole message.
class Reader {
public:
    Reader(std::string_view data, bool bigEndian) : data_(data), big_(bigEndian) {}

    std::size_t pos = 0;

    bool align(int n)
    {
        // Rounds up to a multiple of n: from 13 with n = 8, (13 + 7) / 8 * 8 is 16, and the three
        // bytes skipped must be zero.
        const std::size_t next = (pos + n - 1) / n * n;
        if (next > data_.size())
            return false;
        for (; pos < next; ++pos)
            if (data_[pos] != 0)
                return false;
        return true;
    }

    template <class T>
    bool fixed(T& out)
    {
        // A successful `align` leaves `pos` within the data, so the subtraction after it cannot
        // wrap; the order of the two tests matters.
        if (!align(sizeof(T)) || data_.size() - pos < sizeof(T))
            return false;
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, data_.data() + pos, sizeof(T));
        pos += sizeof(T);
        // Bytes are reversed when the message's order differs from the machine's. Going through a
        // byte array also avoids reading T from an unaligned address.
        if (big_ != (std::endian::native == std::endian::big)) {
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        }
        std::memcpy(&out, bytes, sizeof(T));
        return true;
    }

    bool text(std::size_t length, std::string& out)
    {
        // The extra 1 is the terminating zero, which the length does not count but which has to be
        // there.
        if (data_.size() - pos < length + 1 || data_[pos + length] != 0)
            return false;
        out.assign(data_.substr(pos, length));
        pos += length + 1;
        // A zero inside the text fails as well, so an accepted string has the same length when
        // read as a C string.
        return out.find('\0') == std::string::npos;
    }

    // Reads one value of the complete type at `signature[at]`.
    bool value(std::string_view signature, std::size_t at, WireBus::Value& out, int depth)
    {
        if (depth > deepestNesting || at >= signature.size())
            return false;
        const char type = signature[at];
        out.type = type;
        switch (type) {
        case 'y': {
            if (pos >= data_.size())
                return false;
            // Bytes and booleans fill both integer fields; the wider types fill just the one
            // matching their signedness. `parse` relies on this when it reads header field codes
            // from `unsignedInteger`.
            out.unsignedInteger = std::uint8_t(data_[pos++]);
            out.integer = std::int64_t(out.unsignedInteger);
            return true;
        }
        case 'b': {
            std::uint32_t v = 0;
            if (!fixed(v) || v > 1)
                return false;
            out.integer = v;
            out.unsignedInteger = v;
            return true;
        }
        case 'n': return signedValue<std::int16_t>(out);
        case 'i': return signedValue<std::int32_t>(out);
        case 'x': return signedValue<std::int64_t>(out);
        case 'q': return unsignedValue<std::uint16_t>(out);
        case 'u': case 'h': return unsignedValue<std::uint32_t>(out);
        case 't': return unsignedValue<std::uint64_t>(out);
        case 'd': return fixed(out.number);
        case 's': case 'o': {
            std::uint32_t length = 0;
            return fixed(length) && text(length, out.text);
        }
        case 'g': {
            if (pos >= data_.size())
                return false;
            const std::size_t length = std::uint8_t(data_[pos++]);
            return text(length, out.text);
        }
        case 'v': {
            // A variant carries its own signature, which must be exactly one complete type. For
            // "ii" the first type ends at 1 while the size is 2, so it is refused; an empty
            // signature fails the same test.
            WireBus::Value signatureValue;
            if (!value("g", 0, signatureValue, depth + 1))
                return false;
            const std::string& inner = signatureValue.text;
            if (typeEnd(inner, 0) != inner.size())
                return false;
            out.items.resize(1);
            return value(inner, 0, out.items[0], depth + 1);
        }
        case 'a': {
            std::uint32_t length = 0;
            if (!fixed(length) || length > largestArray)
                return false;
            const std::size_t element = at + 1;
            // The padding before the first element is not part of the array's length, and it is
            // present even when the array is empty. It must be passed before `end` is worked out.
            if (element >= signature.size() || !align(alignmentOf(signature[element])))
                return false;
            if (data_.size() - pos < length)
                return false;
            const std::size_t end = pos + length;
            while (pos < end) {
                // An element that consumed no bytes would keep this loop running for ever, so lack
                // of progress counts as an error.
                const std::size_t before = pos;
                out.items.emplace_back();
                if (!value(signature, element, out.items.back(), depth + 1) || pos == before)
                    return false;
            }
            // Elements may read beyond `end` while still inside the message; that shows here as a
            // mismatch with the declared length.
            return pos == end;
        }
        case '(': case '{': {
            if (!align(8))
                return false;
            // A dictionary entry is read just like a structure, which puts its key in items[0] and
            // its value in items[1], where `find` looks for them.
            const char close = type == '(' ? ')' : '}';
            std::size_t next = at + 1;
            while (next < signature.size() && signature[next] != close) {
                out.items.emplace_back();
                if (!value(signature, next, out.items.back(), depth + 1))
                    return false;
                // Reading a value moves `pos` but not the place in the signature, so `typeEnd`
                // finds the next member, skipping a nested type in one step.
                next = typeEnd(signature, next);
                if (next == std::string_view::npos)
                    return false;
            }
            return next < signature.size();
        }
        default:
            return false;
        }
    }

private:
    template <class T>
    bool signedValue(WireBus::Value& out)
    {
        T v = 0;
        if (!fixed(v))
            return false;
        out.integer = v;
        return true;
    }
    template <class T>
    bool unsignedValue(WireBus::Value& out)
    {
        T v = 0;
        if (!fixed(v))
            return false;
        out.unsignedInteger = v;
        return true;
    }

    std::string_view data_;
    bool big_;
};

// Builds message bytes, padding by the length of its own buffer. A part built in a separate Writer
// therefore has to be placed at an offset that is a multiple of 8, or its padding would no longer
// fit.
class Writer {
public:
    std::string bytes;

    void align(int n)
    {
        while (bytes.size() % n != 0)
            bytes.push_back('\0');
    }
    void u8(std::uint8_t v) { bytes.push_back(char(v)); }
    void u32(std::uint32_t v)
    {
        align(4);
        char raw[4];
        std::memcpy(raw, &v, 4);
        bytes.append(raw, 4);
    }
    void text(std::string_view v)
    {
        u32(std::uint32_t(v.size()));
        bytes.append(v);
        bytes.push_back('\0');
    }
    void signature(std::string_view v)
    {
        // The length is a single byte, unlike the four of other text, so a signature can have at
        // most 255 characters.
        u8(std::uint8_t(v.size()));
        bytes.append(v);
        bytes.push_back('\0');
    }
    // Writes one (code, variant) structure. With code 1, type 'o' and "/a" at offset 0, the code
    // and the variant's signature take 4 bytes, the length 4 more and the text with its zero 3,
    // which makes 11. The next field pads itself to 16.
    void field(std::uint8_t code, char type, std::string_view v)
    {
        align(8);
        u8(code);
        signature(std::string_view(&type, 1));
        if (type == 'g')
            signature(v);
        else
            text(v);
    }
};

std::string unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Turns "%2f" into "/". A '%' with fewer than two characters after it is copied unchanged.
        if (value[i] == '%' && i + 2 < value.size()) {
            out.push_back(char(std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

} // namespace

// Steps through variants nested in variants to the value inside, and returns the value itself if
// it is no variant. The reference points into this tree and lasts no longer than it does.
const WireBus::Value& WireBus::Value::unwrapped() const
{
    const Value* value = this;
    while (value->type == 'v' && value->items.size() == 1)
        value = &value->items[0];
    return *value;
}

// Searches the dictionary entries of an array and gives null when the key is absent. The result
// points into `items` and may still be a variant, which `unwrapped` opens.
const WireBus::Value* WireBus::Value::find(std::string_view key) const
{
    // The last entry wins, as when the entries are read into a map one by one.
    const Value* found = nullptr;
    for (const Value& entry : items) {
        if (entry.type == '{' && entry.items.size() == 2 && entry.items[0].isText() && entry.items[0].text == key)
            found = &entry.items[1];
    }
    return found;
}

// Takes as many whole messages as `bytes` holds and sets `used` to the bytes they cover, which the
// caller then drops. An incomplete last message is no error, whereas malformed data gives no
// value, since the start of the next message could not be trusted.
std::optional<std::vector<WireBus::Message>> WireBus::parse(std::string_view bytes, std::size_t& used)
{
    std::vector<Message> messages;
    used = 0;
    // The lengths needed to size a message lie in its first 16 bytes: 12 of fixed header and 4 for
    // the length of the fields' array.
    while (bytes.size() - used >= 16) {
        const std::string_view rest = bytes.substr(used);
        // The first byte gives the byte order, little or big, and the fourth is the protocol
        // version.
        if ((rest[0] != 'l' && rest[0] != 'B') || rest[3] != 1)
            return std::nullopt;
        Reader header(rest, rest[0] == 'B');
        std::uint32_t bodyLength = 0;
        std::uint32_t serial = 0;
        std::uint32_t fieldsLength = 0;
        header.pos = 4;
        if (!header.fixed(bodyLength) || !header.fixed(serial) || !header.fixed(fieldsLength))
            return std::nullopt;
        // The body starts at the next multiple of 8: with 61 bytes of fields, 16 + 61 = 77 becomes
        // 80.
        const std::size_t headerEnd = (16 + std::size_t(fieldsLength) + 7) / 8 * 8;
        const std::size_t total = headerEnd + bodyLength;
        // Checked before the size comparison below, so an oversized message fails at once instead
        // of waiting for bytes that would exceed the limit.
        if (fieldsLength > largestArray || total > largestMessage)
            return std::nullopt;
        if (rest.size() < total)
            break;
        const std::string_view whole = rest.substr(0, total);
        Reader reader(whole, rest[0] == 'B');
        // Back to the array's length word, because the array is now read as a value and reads its
        // own length.
        reader.pos = 12;
        Value fields;
        if (!reader.value("a(yv)", 0, fields, 0) || !reader.align(8) || reader.pos != headerEnd)
            return std::nullopt;
        Message message;
        message.type = std::uint8_t(rest[1]);
        std::string signature;
        for (const Value& field : fields.items) {
            if (field.items.size() != 2)
                return std::nullopt;
            const Value& value = field.items[1].unwrapped();
            // Field 5 holds the serial of the call being answered and field 8 the body's
            // signature. Other fields are decoded, to check them, and then ignored.
            if (field.items[0].unsignedInteger == 5 && value.type == 'u')
                message.replySerial = std::uint32_t(value.unsignedInteger);
            if (field.items[0].unsignedInteger == 8 && value.type == 'g')
                signature = value.text;
        }
        message.signature = signature;
        // A body is a run of complete types without an enclosing structure, so "sa{sv}" gives two
        // values. The same reader carries on from the header, which keeps alignment counted from
        // the message's start.
        for (std::size_t at = 0; at < signature.size(); at = typeEnd(signature, at)) {
            if (typeEnd(signature, at) == std::string_view::npos)
                return std::nullopt;
            message.body.emplace_back();
            if (!reader.value(signature, at, message.body.back(), 0))
                return std::nullopt;
        }
        // Bytes left over mean that the signature and the body length disagree; this also catches
        // a body sent without a signature.
        if (reader.pos != total)
            return std::nullopt;
        messages.push_back(std::move(message));
        used += total;
    }
    return messages;
}

// Builds a complete method call whose arguments are all strings, so two arguments give the
// signature "ss". An empty `interface` leaves that field out.
std::string WireBus::call(std::uint32_t serial, std::string_view destination, std::string_view path,
                          std::string_view interface, std::string_view member,
                          const std::vector<std::string>& arguments)
{
    Writer body;
    for (const std::string& argument : arguments)
        body.text(argument);
    Writer fields;
    // The fields' array starts at offset 16 of the message, a multiple of 8 as here.
    fields.field(1, 'o', path);
    if (!interface.empty())
        fields.field(2, 's', interface);
    fields.field(3, 's', member);
    fields.field(6, 's', destination);
    if (!arguments.empty())
        fields.field(8, 'g', std::string(arguments.size(), 's'));
    Writer message;
    message.u8('l');
    message.u8(methodCall);
    // No flags are set, so the receiver is expected to reply; `callAll` depends on that.
    message.u8(0);
    message.u8(1);
    message.u32(std::uint32_t(body.bytes.size()));
    message.u32(serial);
    // This length leaves out the padding before the body, in agreement with how `parse` works out
    // `headerEnd`.
    message.u32(std::uint32_t(fields.bytes.size()));
    message.bytes += fields.bytes;
    message.align(8);
    message.bytes += body.bytes;
    return message.bytes;
}

WireBus::~WireBus()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Held at 0 or more because `poll` takes a negative timeout as a wait without end. At 0 it still
// reports data that has already arrived.
int WireBus::remainingMillis() const { return int(std::max<std::int64_t>(0, deadline_ - nowMillis())); }

bool WireBus::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // A socket may take just part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the process.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

bool WireBus::readSome()
{
    pollfd wait{fd_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, remainingMillis());
    if (ready <= 0)
        return false;
    char buffer[16384];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    // Zero bytes means the bus closed the connection. The size limit stops the buffer from growing
    // without end.
    if (got <= 0 || incoming_.size() + std::size_t(got) > largestMessage * 2)
        return false;
    incoming_.append(buffer, std::size_t(got));
    return true;
}

// Tries a single address and leaves `fd_` open on success. Keys other than path and abstract, such
// as guid, are skipped.
bool WireBus::connectTo(const std::string& address)
{
    if (!address.starts_with("unix:"))
        return false;
    std::string path;
    bool abstract = false;
    std::string_view keys = std::string_view(address).substr(5);
    while (!keys.empty()) {
        const std::string_view pair = keys.substr(0, keys.find(','));
        // The last pair has no comma after it, so its size plus 1 is more than what is left; the
        // minimum keeps `remove_prefix` within bounds.
        keys.remove_prefix(std::min(keys.size(), pair.size() + 1));
        if (pair.starts_with("path="))
            path = unescaped(pair.substr(5));
        else if (pair.starts_with("abstract=")) {
            path = unescaped(pair.substr(9));
            abstract = true;
        }
    }
    sockaddr_un socketAddress {};
    socketAddress.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // At least one byte stays free after the name, which the zeroed structure fills with the
    // terminator a file path needs.
    if (path.empty() || path.size() + offset >= sizeof socketAddress.sun_path)
        return false;
    std::memcpy(socketAddress.sun_path + offset, path.data(), path.size());
    // An abstract name starts with a zero byte and ends where the length says, so a trailing zero
    // would become part of it. For 8 characters both kinds add 9: a path counts its terminator, an
    // abstract name its leading zero.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&socketAddress), length) == 0)
        return true;
    ::close(fd_);
    // `open` takes a negative descriptor as "not connected" and goes on to the next address; it
    // also keeps the destructor from closing this one again.
    fd_ = -1;
    return false;
}

// Tries the addresses, separated by semicolons, until one connects, then authenticates by user id.
// The deadline comes first because `readSome` needs it for the handshake too.
bool WireBus::open(int timeoutMillis)
{
    deadline_ = nowMillis() + timeoutMillis;
    std::string addresses;
    if (const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        addresses = given;
    else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        addresses = std::string("unix:path=") + runtime + "/bus";
    std::string_view rest = addresses;
    while (fd_ < 0 && !rest.empty()) {
        const std::string_view address = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), address.size() + 1));
        connectTo(std::string(address));
    }
    if (fd_ < 0)
        return false;
    std::string uid;
    // The id is sent as the hex codes of its decimal digits: 1000 becomes "31303030".
    for (char digit : std::to_string(::getuid())) {
        static constexpr char hex[] = "0123456789abcdef";
        uid.push_back(hex[std::uint8_t(digit) >> 4]);
        uid.push_back(hex[std::uint8_t(digit) & 15]);
    }
    // The protocol wants a zero byte before the first command. The length is given explicitly
    // because a view made from the bare literal would stop at that zero and be empty.
    if (!send(std::string_view("\0AUTH EXTERNAL ", 15)) || !send(uid) || !send("\r\n"))
        return false;
    while (incoming_.find("\r\n") == std::string::npos) {
        if (incoming_.size() > 512 || !readSome())
            return false;
    }
    // Nothing may follow the OK line, as the bus sends no messages before BEGIN; extra bytes would
    // otherwise be lost in the clear below.
    if (!incoming_.starts_with("OK ") || incoming_.size() != incoming_.find("\r\n") + 2)
        return false;
    incoming_.clear();
    // The bus requires Hello as the first message. Its reply is not awaited here: it arrives among
    // those `callAll` reads and is skipped there by its serial.
    return send("BEGIN\r\n")
        && send(call(++serial_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {}));
}

// Sends all the calls together and then collects the answers, which may come in any order;
// replies[i] belongs to calls[i]. An error reply counts as an answer, but a timeout discards the
// whole batch. An empty list returns at once without reading.
std::optional<std::vector<WireBus::Reply>> WireBus::callAll(const std::vector<Call>& calls)
{
    if (fd_ < 0)
        return std::nullopt;
    const std::uint32_t first = serial_ + 1;
    std::string out;
    for (const Call& each : calls)
        out += call(++serial_, each.destination, each.path, each.interface, each.member, each.arguments);
    if (!send(out))
        return std::nullopt;
    std::vector<Reply> replies(calls.size());
    std::vector<bool> answered(calls.size(), false);
    std::size_t missing = calls.size();
    while (missing > 0) {
        if (!readSome())
            return std::nullopt;
        std::size_t used = 0;
        auto messages = parse(incoming_, used);
        if (!messages)
            return std::nullopt;
        incoming_.erase(0, used);
        for (Message& message : *messages) {
            if (message.type != methodReturn && message.type != errorReply)
                continue;
            // With `first` at 2 and three calls, serials 2 to 4 are accepted and a reply to 3 goes
            // to index 1. The reply to Hello falls below the range.
            if (message.replySerial < first || message.replySerial >= first + calls.size())
                continue;
            const std::size_t index = message.replySerial - first;
            // A second reply to the same call must not lower `missing` again, or the loop would
            // end with another call unanswered.
            if (answered[index])
                continue;
            answered[index] = true;
            --missing;
            replies[index].error = message.type == errorReply;
            replies[index].signature = std::move(message.signature);
            replies[index].body = std::move(message.body);
        }
    }
    return replies;
}
