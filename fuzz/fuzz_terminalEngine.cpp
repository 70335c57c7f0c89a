#include "Platform/TerminalEngine.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>

// Any bytes a program may print: the engine must take them at any screen size, through
// resizes, and every cell it then reports must be readable. The first two bytes choose the
// size, and each of the first four 0xFF bytes after them resizes the screen by the byte that
// follows (more resizes find nothing new and slow the search down).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    int rows = 1 + data[0] % 40;
    int columns = 1 + data[1] % 100;
    // One engine, reset for each input as the view resets it for each shell: making one costs
    // more than most inputs do.
    static const std::unique_ptr<TerminalEngine> engine = TerminalEngine::create(24, 80);
    engine->reset();
    engine->resize(rows, columns);
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t start = 2;
    int resizes = 0;
    for (std::size_t at = 2; at < size && resizes < 4; ++at) {
        if (data[at] != 0xFF || at + 1 >= size)
            continue;
        ++resizes;
        engine->feed(bytes + start, at - start);
        rows = 1 + data[at + 1] % 40;
        columns = 1 + (data[at + 1] * 7) % 100;
        engine->resize(rows, columns);
        start = at + 2;
        ++at;
    }
    if (start < size)
        engine->feed(bytes + start, size - start);
    // The cursor's line, the screen's edges and the newest scroll-back line.
    const QPoint cursor = engine->cursorPosition();
    for (const int line : {-std::min(engine->scrollbackSize(), 1), 0, cursor.y(), rows - 1}) {
        engine->lineSize(line);
        for (int column = 0; column < columns; ++column)
            engine->cell(line, column);
    }
    if (cursor.x() < 0 || cursor.x() >= columns || cursor.y() < 0 || cursor.y() >= rows)
        __builtin_trap();
    return 0;
}
