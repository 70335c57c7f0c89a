/*
 * Recognises an image by the signature in its first bytes; a head too short for a signature does
 * not match it.
 */
#include "ImageHead.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

bool ImageHead::isImage(std::string_view head)
{
    using namespace std::string_view_literals;
    // Reads four bytes as a little-endian number on any machine: 28 00 00 00 gives 40. A head that
    // ends too early gives 0, which is none of the BMP header sizes.
    const auto little32 = [head](std::size_t at) {
        return head.size() < at + 4 ? 0u
                                    : std::uint32_t(std::uint8_t(head[at])) | std::uint32_t(std::uint8_t(head[at + 1])) << 8
                   | std::uint32_t(std::uint8_t(head[at + 2])) << 16 | std::uint32_t(std::uint8_t(head[at + 3])) << 24;
    };
    // The sv suffix keeps the zero byte inside the TIFF signatures, where a plain C string would
    // end.
    if (head.starts_with("\x89PNG\r\n\x1a\n"sv) || head.starts_with("\xff\xd8\xff"sv) || head.starts_with("GIF87a"sv)
        || head.starts_with("GIF89a"sv) || head.starts_with("II*\0"sv) || head.starts_with("MM\0*"sv))
        return true;
    if (head.starts_with("RIFF"sv))
        return head.size() >= 12 && head.substr(8, 4) == "WEBP"sv;
    // "BM" alone starts plenty of text; the size of the header that follows is one of a few.
    if (head.starts_with("BM"sv)) {
        constexpr std::uint32_t headerSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
        return std::ranges::find(headerSizes, little32(14)) != std::end(headerSizes);
    }
    return false;
}
