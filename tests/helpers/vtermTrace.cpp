// Feeds a file to libvterm's state layer in seeded chunks at a given size and prints a digest
// of every state callback, chunk by chunk. Built twice: against the library the program uses,
// and against the same sources without its shortcuts for text, so a test can show that they
// change nothing the screen store is told.
//
// Usage: vtermTrace FILE ROWS COLUMNS SEED
#include <vterm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint64_t digest = 1469598103934665603ull;
uint64_t calls = 0;

void mix(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        digest = (digest ^ bytes[i]) * 1099511628211ull;
}

void mixInts(std::initializer_list<int> values)
{
    ++calls;
    for (const int value : values)
        mix(&value, sizeof value);
}

void mixRect(const VTermRect& rect) { mixInts({rect.start_row, rect.end_row, rect.start_col, rect.end_col}); }

int putGlyph(VTermGlyphInfo* info, VTermPos position, void*)
{
    mixInts({1, position.row, position.col, info->width, int(info->protected_cell), int(info->dwl), int(info->dhl)});
    for (int i = 0; info->chars[i]; ++i)
        mix(&info->chars[i], sizeof info->chars[i]);
    return 1;
}
// Told as the characters one by one, which is what it stands for (putChars too).
int putAscii(const char* bytes, int count, VTermPos position, const VTermGlyphInfo* info, void* user)
{
    VTermGlyphInfo each = *info;
    uint32_t chars[2] = {0, 0};
    each.chars = chars;
    for (int i = 0; i < count; ++i, ++position.col) {
        chars[0] = uint8_t(bytes[i]);
        putGlyph(&each, position, user);
    }
    return 1;
}
int putChars(const uint32_t chars[], const int widths[], int count, VTermPos position, const VTermGlyphInfo* info,
    void* user)
{
    VTermGlyphInfo each = *info;
    uint32_t one[2] = {0, 0};
    each.chars = one;
    for (int i = 0; i < count; position.col += widths[i], ++i) {
        one[0] = chars[i];
        each.width = widths[i];
        putGlyph(&each, position, user);
    }
    return 1;
}
int scrollRect(VTermRect rect, int downward, int rightward, void*)
{
    mixRect(rect);
    mixInts({3, downward, rightward});
    return 1;
}
int moveRect(VTermRect destination, VTermRect source, void*)
{
    mixRect(destination);
    mixRect(source);
    return 1;
}
int erase(VTermRect rect, int selective, void*)
{
    mixRect(rect);
    mixInts({5, selective});
    return 1;
}
int initPen(void*)
{
    mixInts({6});
    return 1;
}
int setPenAttr(VTermAttr attribute, VTermValue* value, void*)
{
    mixInts({7, int(attribute)});
    if (attribute == VTERM_ATTR_FOREGROUND || attribute == VTERM_ATTR_BACKGROUND)
        mix(&value->color, sizeof value->color);
    else
        mixInts({value->number});
    return 1;
}
int setTermProp(VTermProp property, VTermValue* value, void*)
{
    mixInts({8, int(property)});
    if (vterm_get_prop_type(property) == VTERM_VALUETYPE_STRING)
        mix(value->string, std::strlen(value->string));
    else
        mixInts({value->number});
    return 1;
}
int setLineInfo(int row, const VTermLineInfo* info, const VTermLineInfo*, void*)
{
    mixInts({9, row, int(info->doublewidth), int(info->doubleheight)});
    return 1;
}
void output(const char* bytes, size_t length, void*)
{
    mixInts({10});
    mix(bytes, length);
}

constexpr VTermStateCallbacks callbacks = {
    .putglyph = putGlyph,
    // Cursor moves are left out: a run of text may now report its move in two steps, the store
    // takes nothing from them, and the cursor itself is compared after every chunk.
    .movecursor = nullptr,
    .scrollrect = scrollRect,
    .moverect = moveRect,
    .erase = erase,
    .initpen = initPen,
    .setpenattr = setPenAttr,
    .settermprop = setTermProp,
    .bell = nullptr,
    .resize = nullptr,
    .setlineinfo = setLineInfo,
    .putascii = putAscii,
    .putchars = putChars,
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    FILE* file = std::fopen(argv[1], "rb");
    if (!file)
        return 2;
    std::vector<char> input;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        input.insert(input.end(), buffer, buffer + got);
    std::fclose(file);

    VTerm* vt = vterm_new(std::atoi(argv[2]), std::atoi(argv[3]));
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, output, nullptr);
    VTermState* state = vterm_obtain_state(vt);
    vterm_state_set_callbacks(state, &callbacks, nullptr);
    vterm_state_reset(state, 1);

    // Chunks of 1 to 512 bytes, so runs are cut at every kind of place.
    uint32_t seed = uint32_t(std::strtoul(argv[4], nullptr, 10));
    for (size_t at = 0, chunk = 0; at < input.size(); ++chunk) {
        seed = seed * 1664525u + 1013904223u;
        const size_t length = std::min<size_t>(1 + (seed >> 8) % 512, input.size() - at);
        vterm_input_write(vt, input.data() + at, length);
        at += length;
        VTermPos cursor;
        vterm_state_get_cursorpos(state, &cursor);
        std::printf("%zu %016llx %llu %d %d\n", chunk, static_cast<unsigned long long>(digest),
            static_cast<unsigned long long>(calls), cursor.row, cursor.col);
    }
    vterm_free(vt);
    return 0;
}
