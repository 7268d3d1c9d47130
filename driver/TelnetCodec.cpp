/*
 * Splits what a Telnet server sends into plain data, negotiation and COM-PORT-OPTION answers, and
 * builds the bytes that go to it. Feed runs a state machine byte by byte: an option verb goes to
 * Negotiate, which may append to the reply the caller has to send, and a finished subnegotiation
 * goes to EndSub, which counts it and keeps its value. Greeting belongs before the first Feed,
 * because the flags it sets let Negotiate tell an answer from a request.
 */
#include "driver/TelnetCodec.h"

namespace rmk40 {

namespace {

constexpr uint8_t kIac = 255;
// The four verbs fill 251 to 254 without a gap, and Feed recognises them by that range.
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kBinary = 0;
constexpr uint8_t kSuppressGoAhead = 3;

std::string Verb(uint8_t verb, uint8_t option)
{
    // Built from a list of characters, not a C string, so the zero byte of BINARY is kept.
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

std::string TelnetCodec::Greeting()
{
    weAsked_[kComPortOption] = weAsked_[kBinary] = true;
    theyAsked_[kBinary] = theyAsked_[kSuppressGoAhead] = true;
    return Verb(kWill, kComPortOption) + Verb(kWill, kBinary) + Verb(kDo, kBinary) + Verb(kDo, kSuppressGoAhead);
}

bool TelnetCodec::WeAccept(uint8_t option) const
{
    return option == kComPortOption || option == kBinary || option == kSuppressGoAhead;
}

// The server's echo is refused: the frames would come back as answers.
bool TelnetCodec::TheyMay(uint8_t option) const
{
    return option == kBinary || option == kSuppressGoAhead;
}

// Answers only a change of state, never a confirmation, so two sides that
// both follow that rule cannot argue in a loop.
void TelnetCodec::Negotiate(uint8_t verb, uint8_t option, std::string& reply)
{
    // After Greeting, DO 44 finds weAsked_ set: it confirms our offer, so weDo_ turns true and
    // nothing is sent. An unasked DO 3 is a request and gets WILL 3; a second DO 3 changes nothing
    // and gets silence. Each case reads the asked flag before clearing it, or a confirmation would
    // look like a request.
    switch (verb) {
    case kDo:
        if (!WeAccept(option)) {
            reply += Verb(kWont, option);
        } else if (!weDo_[option]) {
            weDo_[option] = true;
            if (!weAsked_[option])
                reply += Verb(kWill, option);
        }
        weAsked_[option] = false;
        break;
    case kDont:
        if (weDo_[option] && !weAsked_[option])
            reply += Verb(kWont, option);
        weDo_[option] = weAsked_[option] = false;
        break;
    case kWill:
        if (!TheyMay(option)) {
            reply += Verb(kDont, option);
        } else if (!theyDo_[option]) {
            theyDo_[option] = true;
            if (!theyAsked_[option])
                reply += Verb(kDo, option);
        }
        theyAsked_[option] = false;
        break;
    case kWont:
        if (theyDo_[option] && !theyAsked_[option])
            reply += Verb(kDont, option);
        theyDo_[option] = theyAsked_[option] = false;
        break;
    default: break;
    }
}

// A server that never ends its subnegotiation costs no more than its first
// bytes: the rest is dropped, and the whole is taken for no answer.
void TelnetCodec::KeepInSub(uint8_t byte)
{
    // Up to 65 bytes are kept, one past the limit: that extra byte is how EndSub knows the answer
    // was too long.
    if (sub_.size() <= kLongestSub)
        sub_ += static_cast<char>(byte);
}

void TelnetCodec::EndSub()
{
    if (sub_.size() < 2 || sub_.size() > kLongestSub || static_cast<uint8_t>(sub_[0]) != kComPortOption)
        return;
    const auto command = static_cast<uint8_t>(sub_[1]);
    if (command < kServerOffset)
        return;
    const uint8_t asked = command - kServerOffset;
    // Answer 101 with 00 00 25 80 counts under 1, SetBaudRate, with those four bytes as its value.
    // The remainder keeps the index inside the arrays: 255 gives 155, which lands in slot 27.
    ++answers_[asked % kCommands];
    lastAnswer_[asked % kCommands] = sub_.substr(2);
}

void TelnetCodec::Feed(const char* bytes, std::size_t count, std::string& data, std::string& reply)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        switch (state_) {
        case State::Data:
            if (byte == kIac)
                state_ = State::Command;
            else
                data += static_cast<char>(byte);
            break;
        case State::Command:
            if (byte == kIac) {
                data += static_cast<char>(byte);
                state_ = State::Data;
            } else if (byte == kSb) {
                sub_.clear();
                state_ = State::Sub;
            } else if (byte >= kWill && byte <= kDont) {
                // Kept in a member, as the option byte may come only with the next Feed.
                verb_ = byte;
                state_ = State::Option;
            } else {
                state_ = State::Data;  // NOP, GA and the like carry nothing for us
            }
            break;
        case State::Option:
            Negotiate(verb_, byte, reply);
            state_ = State::Data;
            break;
        case State::Sub:
            if (byte == kIac)
                state_ = State::SubCommand;
            else
                KeepInSub(byte);
            break;
        case State::SubCommand:
            if (byte == kIac) {
                // A doubled 0xFF inside a subnegotiation stands for one byte of its value, not for
                // its end.
                KeepInSub(byte);
                state_ = State::Sub;
            } else {
                if (byte == kSe)
                    EndSub();
                state_ = State::Data;
            }
            break;
        }
    }
}

std::string TelnetCodec::Escape(const char* bytes, std::size_t count)
{
    std::string out;
    out.reserve(count + 4);
    for (std::size_t i = 0; i < count; ++i) {
        out += bytes[i];
        if (static_cast<uint8_t>(bytes[i]) == kIac)
            out += bytes[i];
    }
    return out;
}

std::string TelnetCodec::ComPortCommand(uint8_t command, const std::string& value)
{
    // Only the value is escaped: the IAC SB and IAC SE around it must stay single to be read as
    // commands.
    return std::string {static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kComPortOption),
                        static_cast<char>(command)}
    + Escape(value.data(), value.size()) + std::string {static_cast<char>(kIac), static_cast<char>(kSe)};
}

std::string TelnetCodec::BaudValue(uint32_t baud)
{
    // Most significant byte first: 9600 is 0x2580 and becomes 00 00 25 80. A 0xFF among the four
    // is not doubled here but in ComPortCommand, so doubling it here too would corrupt the speed.
    return {static_cast<char>(baud >> 24), static_cast<char>(baud >> 16 & 0xFF), static_cast<char>(baud >> 8 & 0xFF),
            static_cast<char>(baud & 0xFF)};
}

}  // namespace rmk40
