#pragma once
// The Telnet side of a serial device server (RFC 854, RFC 2217): data bytes
// 0xFF doubled, the options that keep the stream 8-bit clean (BINARY both
// ways, SUPPRESS-GO-AHEAD) and COM-PORT-OPTION, everything else refused. The
// decoder keeps its state between reads, so a command split across two
// reads is taken as one.

#include <cstdint>
#include <string>

namespace rmk40 {

class TelnetCodec {
public:
    // COM-PORT-OPTION commands from the client; the server answers each with
    // the same command plus 100.
    enum ComPort : uint8_t {
        SetBaudRate = 1,
        SetDataSize = 2,
        SetParity = 3,
        SetStopSize = 4,
        SetControl = 5,
        PurgeData = 12,
    };
    static constexpr uint8_t kServerOffset = 100;
    static constexpr uint8_t kParityNone = 1;
    static constexpr uint8_t kOneStopBit = 1;
    static constexpr uint8_t kNoFlowControl = 1;
    static constexpr uint8_t kDtrOff = 9;
    static constexpr uint8_t kRtsOff = 12;
    static constexpr uint8_t kPurgeReceiveBuffer = 1;

    // What the client says first: it will speak COM-PORT-OPTION and BINARY,
    // and asks the server for BINARY and SUPPRESS-GO-AHEAD.
    std::string Greeting();

    // Takes bytes from the server: data is appended to `data`, the answers
    // the negotiation calls for to `reply`.
    void Feed(const char* bytes, std::size_t count, std::string& data, std::string& reply);

    // Data for the server, every 0xFF doubled.
    static std::string Escape(const char* bytes, std::size_t count);
    // One COM-PORT-OPTION command with its value (0xFF in it doubled).
    static std::string ComPortCommand(uint8_t command, const std::string& value);
    static std::string BaudValue(uint32_t baud);

    // Whether the server agreed to COM-PORT-OPTION (it said DO).
    bool ComPortAgreed() const { return weDo_[kComPortOption]; }
    // How many answers to a client command have come, and the last value.
    unsigned Answers(uint8_t command) const { return answers_[command % kCommands]; }
    const std::string& LastAnswer(uint8_t command) const { return lastAnswer_[command % kCommands]; }

    void Reset() { *this = TelnetCodec {}; }

private:
    static constexpr uint8_t kComPortOption = 44;
    static constexpr int kCommands = 32;
    // The longest subnegotiation taken: a COM-PORT-OPTION answer is the
    // option, the command and a value of at most four bytes.
    static constexpr std::size_t kLongestSub = 64;
    enum class State { Data, Command, Option, Sub, SubCommand };

    void Negotiate(uint8_t verb, uint8_t option, std::string& reply);
    void KeepInSub(uint8_t byte);
    void EndSub();
    bool WeAccept(uint8_t option) const;
    bool TheyMay(uint8_t option) const;

    State state_ = State::Data;
    uint8_t verb_ = 0;
    std::string sub_;
    bool weDo_[256] {};       // options we perform (we said WILL, they DO)
    bool theyDo_[256] {};     // options they perform
    bool weAsked_[256] {};    // our WILL awaiting their answer
    bool theyAsked_[256] {};  // our DO awaiting their answer
    unsigned answers_[kCommands] {};
    std::string lastAnswer_[kCommands];
};

}  // namespace rmk40
