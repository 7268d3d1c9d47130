#include "driver/FrameTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace rmk40 {

namespace {

// Appending, and on Linux not inherited by the programs the caller starts
// (the C runtime of Windows knows no such mode letter).
#ifdef _WIN32
constexpr char kAppendMode[] = "a";
#else
constexpr char kAppendMode[] = "ae";
#endif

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
            trace.file = std::fopen(path.c_str(), kAppendMode);
    }
    return trace.file;
}

std::string TimeStamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(now).count();
    const long micros = static_cast<long>(duration_cast<microseconds>(now).count() % 1000000);
    tm utc {};
#ifdef _WIN32
    ::gmtime_s(&utc, &seconds);
#else
    ::gmtime_r(&seconds, &utc);
#endif
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%06ldZ", micros);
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
