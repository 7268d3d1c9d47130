#pragma once
// The device's view of the wire format: request frames it accepts, and the
// acknowledgement and value replies it sends back.
//
// Request:  ">01" letter LLL id data CCCC   (L = chars after LLL, C = hex sum)
// Reply:    ">01" letter LLL value CCCC      (same length and checksum rules)
// Ack:      ">011"

#include <cstddef>
#include <string>
#include <string_view>

namespace rmk40sim {

inline constexpr std::string_view kAck = ">011";

/// Sum of the byte codes (0..255) of `text`.
unsigned frameSum(std::string_view text);

/// Four upper-case hexadecimal digits of the low 16 bits of `value`.
std::string hex4(unsigned value);

/// Three decimal digits with leading zeros; values outside 0..999 are clamped.
std::string digits3(int value);

/// `text` between double quotes.
std::string quoted(std::string_view text);

/// A complete frame: ">01", `letter`, length field, `body`, checksum.
/// Used for requests (body = id + data) and for value replies (body = value).
std::string buildFrame(char letter, std::string_view body);

/// A value reply to a "G" request.
std::string buildValueReply(std::string_view value);

/// One request the device understood.
struct Request {
    char command = 0;  ///< 'Q', 'G' or 'X'
    std::string id;    ///< parameter id, empty for 'Q'
    std::string data;  ///< data after the id (may be empty)
};

}  // namespace rmk40sim
