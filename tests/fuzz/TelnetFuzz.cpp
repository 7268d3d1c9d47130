// libFuzzer target: a device server's Telnet stream (commands, option
// negotiation, COM-PORT-OPTION answers, doubled 0xFF) through the codec.
// The stream fed whole and fed in the pieces the input's first byte picks
// must give the same data, the same replies and the same answers: a command
// split across two reads is one command. And data escaped for the wire must
// come back as it was.

#include "FuzzCheck.h"
#include "driver/TelnetCodec.h"

#include <string>

using rmk40::TelnetCodec;

namespace {

struct Decoded {
    std::string data, reply;
};

Decoded FeedInPieces(TelnetCodec& codec, const char* bytes, std::size_t size, std::size_t piece)
{
    Decoded out;
    for (std::size_t at = 0; at < size; at += piece)
        codec.Feed(bytes + at, std::min(piece, size - at), out.data, out.reply);
    return out;
}

bool SameAnswers(const TelnetCodec& a, const TelnetCodec& b)
{
    for (unsigned command = 0; command < 256; ++command)
        if (a.Answers(command) != b.Answers(command) || a.LastAnswer(command) != b.LastAnswer(command))
            return false;
    return a.ComPortAgreed() == b.ComPortAgreed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 7 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    --size;

    TelnetCodec whole, pieces;
    const Decoded once = FeedInPieces(whole, bytes, size, size ? size : 1);
    const Decoded split = FeedInPieces(pieces, bytes, size, piece);
    rmk40::fuzz::Check(once.data == split.data && once.reply == split.reply && SameAnswers(whole, pieces),
                       "the stream in pieces decodes as the stream whole", split.data);

    TelnetCodec fresh;
    const std::string wire = TelnetCodec::Escape(bytes, size);
    std::string back, reply;
    fresh.Feed(wire.data(), wire.size(), back, reply);
    rmk40::fuzz::Check(back == std::string(bytes, size) && reply.empty(), "escaped data decodes to itself", back);
    return 0;
}
