#pragma once
// Helpers shared by the simulator tests: request frames built independently of
// the simulator's own frame code, and a model fed at a fixed clock.

#include "sim/DeviceModel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rmk40sim::test {

/// ">01", letter, length field and body, with the checksum appended.
inline std::string frameOf(char letter, const std::string& body)
{
    std::string frame = ">01";
    frame += letter;
    char length[8];
    std::snprintf(length, sizeof length, "%03zu", body.size() + 4);
    frame += length;
    frame += body;
    unsigned sum = 0;
    for (unsigned char c : frame)
        sum += c;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", sum & 0xFFFFu);
    return frame + hex;
}

/// A request frame as the host builds it.
inline std::string request(char letter, const std::string& id = "", const std::string& data = "")
{
    return frameOf(letter, id + data);
}

/// A value reply as the host expects it.
inline std::string valueReply(const std::string& value)
{
    return frameOf('A', value);
}

inline std::string quote(const std::string& text)
{
    return "\"" + text + "\"";
}

/// The model with steady values, fed at a fixed time.
struct ModelAt {
    TimePoint t0 = Clock::now();
    DeviceModel model {t0};

    ModelAt() { model.cabinet().setDrift(false); }

    std::vector<Reply> feed(const std::string& bytes, int hostBaud = 0) { return model.feed(bytes, t0, hostBaud); }

    /// Bytes of all replies to `bytes`, joined.
    std::string exchange(const std::string& bytes, int hostBaud = 0)
    {
        std::string all;
        for (const Reply& reply : feed(bytes, hostBaud))
            all += reply.text();
        return all;
    }

    /// The value of a "G" reply (between the length field and the checksum).
    std::string value(const std::string& id)
    {
        const std::string reply = exchange(request('G', id));
        return reply.size() >= 11 ? reply.substr(7, reply.size() - 11) : std::string("<none>");
    }
};

}  // namespace rmk40sim::test
