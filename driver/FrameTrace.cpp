#include "driver/FrameTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace rmk40 {

namespace {

struct TraceFile {
    std::string path;  // the RMK40_TRACE the file was opened for
    std::FILE* file = nullptr;

    void Close()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
    }
};

TraceFile& Trace()
{
    static TraceFile trace;
    return trace;
}

// The file for the current RMK40_TRACE, opened when the variable changed;
// nullptr when tracing is off or the file cannot be opened.
std::FILE* TraceFileNow()
{
    TraceFile& trace = Trace();
    const char* wanted = std::getenv("RMK40_TRACE");
    const std::string path = wanted ? wanted : "";
    if (path != trace.path) {
        trace.Close();
        trace.path = path;
        if (!path.empty())
            trace.file = std::fopen(path.c_str(), "ae");
    }
    return trace.file;
}

std::string TimeStamp()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm utc {};
    ::gmtime_r(&now.tv_sec, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%06ldZ", now.tv_nsec / 1000);
    return text;
}

}  // namespace

std::string TraceLine(TraceDirection direction, const char* bytes, int32_t count)
{
    std::string line = direction == TraceDirection::Sent ? "TX " : "RX ";
    for (int32_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            line += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        }
    }
    return line;
}

void TraceFrame(TraceDirection direction, const char* bytes, int32_t count)
{
    if (count <= 0)
        return;
    // Connections on several threads share the one trace file.
    static std::mutex traceMutex;
    const std::lock_guard<std::mutex> lock(traceMutex);
    std::FILE* file = TraceFileNow();
    if (!file)
        return;
    const std::string line = TimeStamp() + ' ' + TraceLine(direction, bytes, count) + '\n';
    if (std::fputs(line.c_str(), file) < 0 || std::fflush(file) != 0)
        Trace().Close();  // a full disk ends the trace, not the exchange
}

}  // namespace rmk40
