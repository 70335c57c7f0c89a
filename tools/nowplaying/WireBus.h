#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A minimal D-Bus client on the session bus's socket, free of Qt and of any D-Bus library:
// method calls with string arguments, and their answers read into plain values. It exists so
// that the adapter's snapshot, run every few seconds, starts without loading a large library.
// Every wait ends at one deadline; whatever it cannot do plainly, it reports as a failure.
class WireBus {
public:
    // One value of a message body. Arrays and structures hold their items; a dictionary is an
    // array of two-item entries; a variant holds its one item.
    struct Value {
        char type = 0;
        std::int64_t integer = 0;
        std::uint64_t unsignedInteger = 0;
        double number = 0;
        std::string text;
        std::vector<Value> items;

        bool isText() const { return type == 's' || type == 'o'; }
        // The value inside any variants.
        const Value& unwrapped() const;
        // The entry's value for `key` in a dictionary keyed by strings; null when absent.
        const Value* find(std::string_view key) const;
    };

    struct Reply {
        bool error = false;
        std::string signature;
        std::vector<Value> body;
    };

    // Reads messages from `bytes` (the whole stream so far); gives the complete ones and how
    // many bytes they took. Malformed input is a failure (nothing), never a crash or a loop.
    struct Message {
        int type = 0;
        std::uint32_t replySerial = 0;
        std::string signature;
        std::vector<Value> body;
    };
    static std::optional<std::vector<Message>> parse(std::string_view bytes, std::size_t& used);
    // One method call with string arguments, as the wire carries it.
    static std::string call(std::uint32_t serial, std::string_view destination, std::string_view path,
                            std::string_view interface, std::string_view member,
                            const std::vector<std::string>& arguments);

    // Connects and says hello within `timeoutMillis` in all (the deadline of every later call).
    bool open(int timeoutMillis);
    ~WireBus();

    // Sends the calls at once and waits for all their answers; nothing on any failure.
    struct Call {
        std::string destination;
        std::string path;
        std::string interface;
        std::string member;
        std::vector<std::string> arguments;
    };
    std::optional<std::vector<Reply>> callAll(const std::vector<Call>& calls);

private:
    bool connectTo(const std::string& address);
    bool send(std::string_view bytes);
    bool readSome();
    int remainingMillis() const;

    int fd_ = -1;
    std::int64_t deadline_ = 0;
    std::uint32_t serial_ = 0;
    std::string incoming_;
};
