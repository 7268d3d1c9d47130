/*
 * Builds checksummed frames from a letter and a body, using small fixed-width number formatters.
 * The length field must be in place before the sum is taken, because the checksum covers
 * everything in front of it.
 */
#include "sim/Frame.h"

#include <algorithm>

namespace rmk40sim {

unsigned frameSum(std::string_view text)
{
    unsigned sum = 0;
    // Without the cast, codes above 127 would count as negative where char is signed.
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return sum;
}

std::string hex4(unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(4, '0');
    for (int i = 3; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
        value >>= 4;
    }
    return out;
}

std::string digits3(int value)
{
    value = std::clamp(value, 0, 999);
    std::string out(3, '0');
    out[0] = static_cast<char>('0' + value / 100);
    out[1] = static_cast<char>('0' + value / 10 % 10);
    out[2] = static_cast<char>('0' + value % 10);
    return out;
}

std::string quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string buildFrame(char letter, std::string_view body)
{
    std::string frame = ">01";
    frame += letter;
    // The length counts the four checksum characters too. Body "12" with letter 'A' gives length
    // 006, sum 473 = 0x1D9 and the frame ">01A0061201D9".
    frame += digits3(static_cast<int>(body.size()) + 4);
    frame += body;
    frame += hex4(frameSum(frame));
    return frame;
}

std::string buildValueReply(std::string_view value)
{
    return buildFrame('A', value);
}

}  // namespace rmk40sim
