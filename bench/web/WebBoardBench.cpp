// The web board under its load: rmk40d with 100 simulated cabinets (drift
// on, a tick every 2 s) and 200 live overview pages, as plain sockets
// reading the event stream. Measures the daemon's CPU with the pages above
// the same without them, the bytes per live update per page, the first
// paint of the overview in headless chromium while the pages are open, and,
// in this process, the memory of a day of history of 100 cabinets filled
// synthetically, with the time to write and read it back.
//
//   bench_webboard [seconds per phase = 30] [pages = 200] [cabinets = 100]
//
// Goals: CPU at most 1 % of a core above the daemon without pages, first
// paint < 300 ms, < 2 kB per tick of one cabinet, < 100 MB for the history.

#include "bench/support/Measures.h"
#include "bench/support/Simulator.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/TestFiles.h"

#include "service/web/BoardStore.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rmk40::bench;
using rmk40::test::ChildProgram;
using rmk40::test::FreePort;
using rmk40::test::LogTo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Both the interval written into each cabinet's configuration and the spacing of the synthetic
// history, so that the two parts model the same tick rate: 24 * 3600 / 2 = 43200 samples per
// cabinet and day.
constexpr int kIntervalSeconds = 2;

// Asks for the overview until exactly this many cabinets answer; a failed request or another
// status just costs one round of 500 ms. The deadline is checked between rounds only, so a slow
// request can overrun it.
bool AllAnswering(int port, int cabinets, std::chrono::seconds deadline)
{
    for (const auto by = Clock::now() + deadline; Clock::now() < by; std::this_thread::sleep_for(500ms)) {
        const auto reply = rmk40::test::HttpRequest(port, "GET", "/api/overview");
        if (!reply || reply->status != 200)
            continue;
        std::size_t at = 0;
        int answering = 0;
        // Counts by plain text search, so the match depends on the reply having no space after the
        // colon. Stepping at forward by one keeps the search from finding the same place again.
        while ((at = reply->body.find("\"answering\":true", at)) != std::string::npos) {
            ++answering;
            ++at;
        }
        if (answering == cabinets)
            return true;
    }
    return false;
}

// The live pages: each a socket on /api/live whose bytes and cabinet
// updates are counted after its first event (the snapshot).
struct Pages {
    std::vector<int> fds;
    std::vector<bool> pastSnapshot;
    std::atomic<long> bytes {0}, updates {0}, dropped {0};
    std::atomic<bool> stop {false};
    std::thread reader;

    // Connects all the pages before the reader thread starts, so the vectors no longer change size
    // once the thread uses them and need no lock. On a failed connection no thread exists yet and
    // the caller gives up.
    bool open(int port, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = rmk40::test::ConnectLoopback(port);
            if (fd < 0)
                return false;
            const std::string request
                = "GET /api/live HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            fds.push_back(fd);
            pastSnapshot.push_back(false);
        }
        reader = std::thread([this] { read(); });
        return true;
    }

    // Runs on the reader thread and serves every socket from one poll loop. The 200 ms timeout
    // bounds how long a raised stop flag goes unnoticed while the streams are silent.
    void read()
    {
        std::vector<pollfd> polled;
        for (const int fd : fds)
            polled.push_back({fd, POLLIN, 0});
        // What each socket has received but not yet settled: at first the response headers and the
        // snapshot, later the piece of an event that a read cut off.
        std::vector<std::string> tails(fds.size());
        char buffer[65536];
        while (!stop) {
            if (::poll(polled.data(), polled.size(), 200) <= 0)
                continue;
            for (std::size_t i = 0; i < polled.size(); ++i) {
                if (!(polled[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t got = ::recv(polled[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got <= 0) {
                    ++dropped;
                    // poll skips negative descriptors, so a finished page is counted as dropped
                    // once. The descriptor itself stays in fds, where close() still finds it.
                    polled[i].fd = -1;
                    continue;
                }
                std::string& tail = tails[i];
                tail.append(buffer, static_cast<std::size_t>(got));
                if (!pastSnapshot[i]) {
                    // While the snapshot's name has not arrived, the inner find gives npos, the
                    // outer search starting there fails as well, and the tail keeps growing. Once
                    // its closing blank line is in, everything up to it goes, the HTTP headers
                    // included.
                    const auto end = tail.find("\n\n", tail.find("event: snapshot"));
                    if (end == std::string::npos)
                        continue;
                    tail.erase(0, end + 2);
                    pastSnapshot[i] = true;
                }
                bytes += static_cast<long>(tail.size());
                for (std::size_t at = 0; (at = tail.find("event: cabinet\n", at)) != std::string::npos; ++at)
                    ++updates;
                // An update cut at the read's end is counted with its rest.
                const auto last = tail.rfind("\n\n");
                // Takes the unfinished end back out of the byte count and keeps it for the next
                // read. With 700 bytes in the tail and the last blank line ending at 600, bytes
                // grows by 600 and 100 stay; without a blank line it grows by nothing.
                const std::string rest = last == std::string::npos ? tail : tail.substr(last + 2);
                bytes -= static_cast<long>(rest.size());
                tail = rest;
            }
        }
    }

    // Joins the reader before closing the sockets, so it never polls a descriptor that is already
    // closed.
    void close()
    {
        stop = true;
        if (reader.joinable())
            reader.join();
        for (const int fd : fds)
            ::close(fd);
    }
};

// Takes resident memory before the store exists and again once it is full; the difference is the
// history's cost. Saving, charting and loading are timed afterwards and so stay out of that
// figure.
void HistoryMemory(int cabinets)
{
    rmk40::test::TemporaryDirectory dir;
    const long before = ResidentKilobytes(::getpid());
    auto store = std::make_unique<rmk40::web::BoardStore>((dir.Path() / "state").string());
    const std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint32_t samples = 24 * 3600 / kIntervalSeconds;
    for (int c = 0; c < cabinets; ++c)
        for (std::uint32_t i = 0; i < samples; ++i) {
            rmk40::web::HistorySample s;
            // Oldest first and all within the last day: the first sample lies at now - 86399, the
            // last, with i = 43199, at now - 1.
            s.seconds = now - 24 * 3600 + 1 + i * kIntervalSeconds;
            s.temperature = static_cast<std::int16_t>(20 + i % 7);
            s.humidity = static_cast<std::int16_t>(40 + i % 5);
            s.phases = {230, 229, rmk40::web::HistorySample::kNone};
            store->addSample("cab" + std::to_string(c + 1), s);
        }
    const long filled = ResidentKilobytes(::getpid());
    const auto saveStart = Clock::now();
    const auto problems = store->save();
    const double saved = std::chrono::duration<double>(Clock::now() - saveStart).count();
    // This overload throws when the file is missing, and nothing here catches it, so a save that
    // left no file ends the program; other problems only add a note to the printed line.
    const auto size = fs::file_size(dir.Path() / "state" / "board-history.bin");
    const auto spanStart = Clock::now();
    for (int c = 0; c < cabinets; ++c)
        store->history("cab" + std::to_string(c + 1), 24h, std::chrono::system_clock::now());
    const double spans = std::chrono::duration<double>(Clock::now() - spanStart).count() / cabinets;
    // The first store is gone before a second one opens the same directory, so the timed load
    // starts from an empty store and the file.
    store.reset();
    rmk40::web::BoardStore again((dir.Path() / "state").string());
    const auto loadStart = Clock::now();
    again.load();
    const double loaded = std::chrono::duration<double>(Clock::now() - loadStart).count();
    std::printf("a day of history of %d cabinets (a tick every %d s): %.1f MB resident (goal < 100 MB), "
                "file %.1f MB written in %.2f s%s, read in %.2f s; a 24 h chart of one cabinet %.1f ms\n",
                cabinets, kIntervalSeconds, static_cast<double>(filled - before) / 1024,
                static_cast<double>(size) / 1e6, saved, problems.empty() ? "" : " (with problems)", loaded,
                1000 * spans);
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, so such an argument ends up at the lower bound: 5
    // seconds, 1 page or 1 cabinet.
    const int phase = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    const int pageCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int cabinets = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Runs before the simulators are created in this process, so their memory does not enter the
    // difference.
    HistoryMemory(cabinets);

    std::vector<std::unique_ptr<rmk40sim::PtyServer>> sims;
    for (int i = 0; i < cabinets; ++i) {
        sims.push_back(StartedSimulator(9600));
        if (!sims.back())
            return 1;
        sims.back()->command("drift on");
    }
    rmk40::test::TemporaryDirectory dir;
    const int httpPort = FreePort();
    {
        // The enclosing block closes the stream, which writes the file out before the daemon is
        // started on it.
        std::ofstream config(dir.Path() / "rmk40d.toml");
        config << "state_directory = \"" << (dir.Path() / "state").string()
               << "\"\n[nut]\nlisten = \"127.0.0.1:" << FreePort() << "\"\n[http]\nlisten = \"127.0.0.1:" << httpPort
               << "\"\nconnections_per_address = " << pageCount + 64 << "\n";
        for (int i = 0; i < cabinets; ++i)
            config << "[cabinet.cab" << i + 1 << "]\nport = \"" << sims[static_cast<std::size_t>(i)]->slavePath()
                   << "\"\ninterval = " << kIntervalSeconds << "\n";
    }
    const char* program = std::getenv("RMK40D") ? std::getenv("RMK40D") : RMK40D_PROGRAM;
    ChildProgram daemon({program, "--config", (dir.Path() / "rmk40d.toml").string()}, LogTo(dir.Path() / "rmk40d.log"));
    if (!AllAnswering(httpPort, cabinets, 120s)) {
        std::fprintf(stderr, "not every cabinet came up\n");
        return 1;
    }
    std::this_thread::sleep_for(3s);  // past the first ticks' identity reads

    // Divides by the wall-clock time that really passed, not the nominal phase: 0.3 CPU seconds
    // over 30 s are 1 % of a core.
    const auto measure = [&](auto&& during) {
        const double before = ProcessCpuSeconds(daemon.Pid());
        const auto start = Clock::now();
        during();
        return CpuShare(ProcessCpuSeconds(daemon.Pid()) - before,
                        std::chrono::duration<double>(Clock::now() - start).count());
    };
    const double quiet = measure([&] { std::this_thread::sleep_for(std::chrono::seconds(phase)); });

    Pages pages;
    if (!pages.open(httpPort, pageCount)) {
        std::fprintf(stderr, "the pages could not connect\n");
        return 1;
    }
    // Lets the connections and snapshots settle; the counters are read after this pause and
    // subtracted later, so only the measured phase counts.
    std::this_thread::sleep_for(3s);
    const long bytesBefore = pages.bytes, updatesBefore = pages.updates;
    const double live = measure([&] { std::this_thread::sleep_for(std::chrono::seconds(phase)); });
    const long bytes = pages.bytes - bytesBefore, updates = pages.updates - updatesBefore;
    const long rss = ResidentKilobytes(daemon.Pid());

    // Comes after the CPU phase, so the browser's requests do not add to the live share, and
    // before the pages close, so they still load the daemon.
    const rmk40::test::ProgramRun paint = rmk40::test::RunProgram(
        {"node", RMK40_FIRST_PAINT_SCRIPT, "http://127.0.0.1:" + std::to_string(httpPort) + "/", "5"});
    // Pages go first: with the reader stopped, the daemon's hang-up at its own end is not counted
    // as dropped pages.
    pages.close();
    daemon.Stop();

    std::printf("rmk40d with %d cabinets, a tick every %d s, %d s a phase: CPU %.2f %% of a core without pages, "
                "%.2f %% with %d live pages: %.2f %% above (goal <= 1 %%); resident memory %.1f MB\n",
                cabinets, kIntervalSeconds, phase, quiet, live, pageCount, live - quiet,
                static_cast<double>(rss) / 1024);
    // Both totals run over all pages, so their quotient is the size of one update on one page. At
    // one update per tick, 100 cabinets every 2 s should show about 50 updates per page per
    // second.
    std::printf("live updates: %.0f bytes per update of one cabinet per page (goal < 2 kB), %.1f updates per page "
                "per second, %ld pages dropped\n",
                updates ? static_cast<double>(bytes) / static_cast<double>(updates) : 0.0,
                static_cast<double>(updates) / pageCount / phase, pages.dropped.load());
    std::printf("first contentful paint of the overview (ms, 5 loads, headless chromium, pages open): %s",
                paint.output.empty() ? ("none: " + paint.errors + "\n").c_str() : paint.output.c_str());
    // Missed goals show only in the printed figures; the exit status is 1 just for a setup that
    // failed.
    return 0;
}
