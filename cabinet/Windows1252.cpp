/*
 * Converts between Windows-1252 bytes, code points and UTF-8, with code points as the middle step
 * in both directions. Only 0x80 to 0x9F needs a table; the other bytes equal their code point.
 * Nothing here reports an error: what cannot be decoded becomes U+FFFD, and what cannot be encoded
 * becomes '?'.
 */
#include "cabinet/Windows1252.h"

namespace rmk40 {

namespace {

// 0x80 .. 0x9F; the rest of the code page is Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t DecodeByte(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

char EncodeChar(char32_t c)
{
    // Code points 0x80 to 0x9F are left to the table search. The five holes stand in the table as
    // themselves, so every byte survives decoding and encoding again: 0x81 is found at index 1 and
    // gives 0x81.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes UTF-8; a malformed sequence yields U+FFFD for its first byte.
std::u32string DecodeUtf8(std::string_view utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the number of continuation bytes. A stray continuation
        // byte such as 0x82 matches no pattern and gives -1.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        // The last continuation byte must lie inside the text, so the loop below cannot read past
        // its end.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += c;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

std::u32string DecodeWindows1252(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += DecodeByte(static_cast<unsigned char>(b));
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // A lower bound only: a byte can grow to three in UTF-8.
    out.reserve(bytes.size());
    for (char b : bytes)
        AppendUtf8(out, DecodeByte(static_cast<unsigned char>(b)));
    return out;
}

std::string EncodeWindows1252(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        out += EncodeChar(c);
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8)
{
    return EncodeWindows1252(DecodeUtf8(utf8));
}

}  // namespace rmk40
