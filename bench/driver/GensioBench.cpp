// The humidity query through ser2net's Telnet (COM-PORT option) accepter,
// once through the library's own Telnet code and once through libgensio's
// synchronous API, at 9600 and 19200 baud with ser2net's character delay off:
// time per exchange as a ratio to the line time, and CPU per exchange. Then
// what gensio offers for the port layer's other operations: a count of
// characters waiting, a purge of the server's receive buffer, DTR and RTS
// off, and the error a second client refused by ser2net gets.
//
//   bench_gensio [exchanges]

#include "sim/Frame.h"
#include "sim/PtyServer.h"
#include "tests/support/Ser2net.h"

#include <rmk40.h>

#include <gensio/gensio.h>
#include <gensio/gensio_err.h>
#include <gensio/gensio_os_funcs_public.h>
#include <gensio/gensio_time.h>
#include <gensio/sergensio.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::unique_ptr<rmk40sim::PtyServer> Simulator(int baud)
{
    rmk40sim::PtyServerOptions options;
    options.baud = baud;
    options.drift = false;
    auto sim = std::make_unique<rmk40sim::PtyServer>(options);
    return sim->start() ? std::move(sim) : nullptr;
}

// The simulators run in this process too, so only the calling thread counts.
double ThreadCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

const std::string kRequest = rmk40sim::buildFrame('G', "1602");
// ">01A" LLL "045" CCCC
constexpr std::size_t kReplyChars = 14;

double LineMicros(int baud)
{
    return static_cast<double>(kRequest.size() + kReplyChars) * 10 * 1e6 / baud;
}

struct Figures {
    double micros = -1;  // mean wall time per exchange
    double cpuMicros = -1;
    int failures = 0;
};

Figures OwnCode(const std::string& port, int exchanges)
{
    Figures f;
    rmk40_t* h = rmk40_open(port.c_str());
    if (rmk40_last_status(h) == RMK40_OK) {
        int32_t value = 0;
        const double cpu = ThreadCpuSeconds();
        const auto start = Clock::now();
        for (int i = 0; i < exchanges; ++i)
            f.failures += rmk40_get_hum(h, &value) != RMK40_OK;
        f.micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / exchanges;
        f.cpuMicros = (ThreadCpuSeconds() - cpu) * 1e6 / exchanges;
    }
    rmk40_close(h);
    return f;
}

gensio_time Millis(int64_t ms)
{
    gensio_time t {};
    gensio_msecs_to_time(&t, ms);
    return t;
}

// One synchronous gensio client of the Telnet accepter.
class GensioClient {
public:
    GensioClient(gensio_os_funcs* o, int port) : o_(o)
    {
        const std::string name = "telnet(rfc2217),tcp,127.0.0.1," + std::to_string(port);
        openError = str_to_gensio(name.c_str(), o, nullptr, nullptr, &io_);
        if (!openError)
            openError = gensio_set_sync(io_);
        if (!openError)
            openError = gensio_open_s(io_);
        if (!openError && (sio_ = gensio_to_sergensio(io_)) != nullptr)
            sergensio_b_alloc(sio_, o, &sbio_);
    }
    ~GensioClient()
    {
        if (sbio_)
            sergensio_b_free(sbio_);
        if (io_) {
            if (!openError)
                gensio_close_s(io_);
            gensio_free(io_);
        }
    }
    GensioClient(const GensioClient&) = delete;
    GensioClient& operator=(const GensioClient&) = delete;

    bool open() const { return !openError && sbio_; }

    // The server's line as a local one: speed, 8N1, no flow control.
    bool configure(int baud)
    {
        unsigned confirmed = 0;
        return !settle(sergensio_baud, static_cast<unsigned>(baud), confirmed) && confirmed == unsigned(baud)
            && !settle(sergensio_datasize, 8, confirmed) && !settle(sergensio_parity, SERGENSIO_PARITY_NONE, confirmed)
            && !settle(sergensio_stopbits, 1, confirmed)
            && !settle(sergensio_flowcontrol, SERGENSIO_FLOWCONTROL_NONE, confirmed);
    }

    // DTR and RTS off; the gensio errors of the two answers (a server whose
    // line has no modem lines leaves them unanswered).
    std::pair<int, int> linesOff()
    {
        unsigned confirmed = 0;
        const int dtr = settle(sergensio_dtr, SERGENSIO_DTR_OFF, confirmed);
        const int rts = settle(sergensio_rts, SERGENSIO_RTS_OFF, confirmed);
        return {dtr, rts};
    }

    // gensio's own blocking setter: on a synchronous gensio the server's
    // answer is only read inside gensio_read_s, so it waits in vain.
    std::pair<int, double> blockingBaud(int baud)
    {
        int b = baud;
        gensio_time timeout = Millis(1000);
        const auto start = Clock::now();
        const int err = sergensio_baud_b_timeout(sbio_, &b, &timeout);
        return {err, std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
    }

    int purge() { return sergensio_flush(sio_, SERGENSIO_FLUSH_RCV_BUFFER); }

    bool send(const std::string& text)
    {
        gensiods written = 0;
        gensio_time timeout = Millis(1000);
        return !gensio_write_s(io_, &written, text.data(), text.size(), &timeout) && written == text.size();
    }

    // Whatever arrives within `ms`, appended to `into`; the gensio error.
    int readSome(std::string& into, int64_t ms)
    {
        char buffer[256];
        gensiods count = 0;
        gensio_time timeout = Millis(ms);
        const int err = gensio_read_s(io_, &count, buffer, sizeof buffer, &timeout);
        into.append(buffer, count);
        return err;
    }

    // One value reply, or empty when none completes within the deadline.
    std::string reply(int64_t ms)
    {
        std::string got;
        got.swap(pending_);
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) {
            const std::size_t start = got.find('>');
            if (start != std::string::npos && got.size() >= start + 7) {
                const std::size_t length = std::strtoul(got.substr(start + 4, 3).c_str(), nullptr, 10);
                if (got.size() >= start + 7 + length)
                    return got.substr(start, 7 + length);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const int err = readSome(got, left > 0 ? left : 1);
            if (err && err != GE_TIMEDOUT)
                return {};
        }
        return {};
    }

    int openError = 0;

private:
    using Setter = int (*)(sergensio*, unsigned, sergensio_done, void*);
    struct Answer {
        bool done = false;
        int err = 0;
        unsigned value = 0;
    };
    static void Answered(sergensio*, int err, unsigned value, void* data)
    {
        auto* answer = static_cast<Answer*>(data);
        *answer = {true, err, value};
    }

    // A serial setting sent asynchronously, its answer pumped in by reading;
    // characters read meanwhile are kept for the next reply.
    int settle(Setter call, unsigned value, unsigned& confirmed)
    {
        // A member, not a local: an answer after the deadline still has
        // somewhere to land.
        Answer& answer = answer_;
        answer = {};
        if (const int err = call(sio_, value, Answered, &answer))
            return err;
        const auto deadline = Clock::now() + 2s;
        while (!answer.done && Clock::now() < deadline)
            readSome(pending_, 20);
        confirmed = answer.value;
        return answer.done ? answer.err : GE_TIMEDOUT;
    }

    std::string pending_;
    Answer answer_;
    gensio_os_funcs* o_;
    gensio* io_ = nullptr;
    sergensio* sio_ = nullptr;
    sergensio_b* sbio_ = nullptr;
};

Figures Gensio(gensio_os_funcs* o, int port, int baud, int exchanges)
{
    Figures f;
    GensioClient client(o, port);
    if (!client.open() || !client.configure(baud))
        return f;
    client.linesOff();
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < exchanges; ++i)
        f.failures += !client.send(kRequest) || client.reply(500).size() != kReplyChars;
    f.micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / exchanges;
    f.cpuMicros = (ThreadCpuSeconds() - cpu) * 1e6 / exchanges;
    return f;
}

// The port layer's other operations, tried on one connection at 9600.
void PortOperations(gensio_os_funcs* o, int port)
{
    GensioClient client(o, port);
    if (!client.open() || !client.configure(9600)) {
        std::printf("port operations: no connection (%s)\n", gensio_err_to_str(client.openError));
        return;
    }
    const auto [dtr, rts] = client.linesOff();
    std::printf("DTR off: %s; RTS off: %s\n", gensio_err_to_str(dtr), gensio_err_to_str(rts));

    // No count of waiting characters: a read with a zero timeout into an own
    // buffer has to stand in, and what it takes is then held by the caller.
    std::string waiting;
    int err = client.readSome(waiting, 0);
    std::printf("nothing sent: zero-timeout read gives %zu chars (%s)\n", waiting.size(), gensio_err_to_str(err));
    client.send(kRequest);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(LineMicros(9600))) + 20ms);
    waiting.clear();
    const auto before = Clock::now();
    err = client.readSome(waiting, 0);
    const double readMicros = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
    std::printf("reply due: zero-timeout read gives %zu of %zu chars in %.0f us (%s)\n", waiting.size(), kReplyChars,
                readMicros, gensio_err_to_str(err));

    // Purge: sent as a Telnet command with no acknowledgement, so the caller
    // cannot tell when characters from before it are gone.
    client.send(kRequest);
    const int purged = client.purge();
    const std::string after = client.reply(300);
    std::printf("purge right after a request: call %s, reply still arrives: %s\n", gensio_err_to_str(purged),
                after.empty() ? "no" : "yes");

    // A second client while the first holds the port.
    GensioClient second(o, port);
    std::string said;
    err = second.open() ? second.readSome(said, 500) : second.openError;
    std::printf("second client: open %s, then read %s, %zu chars: \"%s\"\n", gensio_err_to_str(second.openError),
                gensio_err_to_str(err), said.size(), said.substr(0, said.find_first_of("\r\n")).c_str());

    // Last: gensio's own blocking setter. On a synchronous gensio the
    // server's answer is only read inside gensio_read_s, so it waits in vain.
    const auto [blockingErr, blockingMs] = client.blockingBaud(9600);
    std::printf("sergensio_baud_b_timeout on the synchronous gensio: %s after %.0f ms\n",
                gensio_err_to_str(blockingErr), blockingMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 100;
    gensio_os_funcs* o = nullptr;
    if (gensio_default_os_hnd(0, &o)) {
        std::fprintf(stderr, "bench_gensio: no gensio os handler\n");
        return 1;
    }
    int failures = 0;

    std::printf("%-6s %9s | %10s %7s %8s %5s | %10s %7s %8s %5s\n", "baud", "line us", "own us", "ratio", "CPU us",
                "fail", "gensio us", "ratio", "CPU us", "fail");
    for (const int baud : {9600, 19200}) {
        auto sim = Simulator(baud);
        if (!sim)
            return 1;
        // One Telnet (COM-PORT) accepter.
        rmk40::test::Ser2net server({{rmk40::test::Ser2netLine::Accepter::Rfc2217, sim->slavePath(), baud}});
        if (!server.start())
            return 1;
        const int port = server.Port(0);
        const Figures own = OwnCode(server.Address(0), exchanges);
        std::this_thread::sleep_for(200ms);
        const Figures lib = Gensio(o, port, baud, exchanges);
        const double line = LineMicros(baud);
        std::printf("%-6d %9.0f | %10.0f %7.3f %8.1f %5d | %10.0f %7.3f %8.1f %5d\n", baud, line, own.micros,
                    own.micros / line, own.cpuMicros, own.failures, lib.micros, lib.micros / line, lib.cpuMicros,
                    lib.failures);
        failures += own.failures + lib.failures + (own.micros < 0) + (lib.micros < 0);
        if (baud == 9600)
            PortOperations(o, port);
    }
    gensio_os_funcs_free(o);
    return failures == 0 ? 0 : 1;
}
