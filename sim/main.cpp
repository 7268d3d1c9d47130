// rmk40sim: the RMK40 device simulator program (see README.md).

#include "sim/ControlSocket.h"
#include "sim/PtyServer.h"
#include "sim/SimOptions.h"

#include "ProgramVersion.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rmk40sim;

namespace {

// Read end and write end of the pipe that ends the program. Signals and the control socket's quit
// both write to it, and serveStdin polls it next to standard input. Both stay -1 until main opens
// the pipe.
int g_quitPipe[2] = {-1, -1};

// Limited to write(), which may be called from a signal handler. The value of the byte has no
// meaning: its arrival alone makes the read end readable.
void requestQuit()
{
    const char c = 1;
    [[maybe_unused]] const auto ignored = ::write(g_quitPipe[1], &c, 1);
}

void onSignal(int)
{
    requestQuit();
}

bool isQuit(const std::string& line)
{
    return line == "quit" || line == "exit";
}

// Dereferences options.send, so the caller must have checked that it is set. Returns 0 for a good
// answer, 1 for an answer of ERROR and 2 when there is no answer.
int runClient(const SimOptions& options)
{
    std::string error;
    const auto reply = sendControlCommand(options.controlPath, *options.send, &error);
    if (!reply) {
        std::cerr << "rmk40sim: " << error << "\n";
        return 2;
    }
    std::cout << *reply << std::flush;
    // Searching backwards from position 0 tests the start of the text alone, so "OK ERROR" still
    // counts as success.
    return reply->rfind("ERROR", 0) == 0 ? 1 : 0;
}

/// Reads control commands from standard input until end of input or quit.
void serveStdin(PtyServer& server)
{
    std::string pending;
    bool stdinOpen = true;
    while (true) {
        pollfd fds[2] = {{g_quitPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // After the end of input just the quit pipe is polled; a closed standard input would
        // otherwise be reported ready again and again and keep the loop spinning.
        const int ready = ::poll(fds, stdinOpen ? 2 : 1, -1);
        if (ready < 0)
            continue;  // interrupted by a signal; the quit pipe tells the rest
        // Looked at before the input, so a quit request wins over commands that are waiting.
        if (fds[0].revents & POLLIN)
            return;
        // A pipe whose writer has gone may report POLLHUP without POLLIN; the read below then
        // returns 0 and marks the input closed.
        if (!stdinOpen || !(fds[1].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stdinOpen = false;  // keep serving the device without a console
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        // One read can bring several lines or part of one: after "a\nb" the line "a" runs and "b"
        // waits in pending for its newline.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (isQuit(line))
                return;
            std::cout << server.command(line) << std::endl;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "rmk40sim: " << error << " (see rmk40sim --help)\n";
        return 2;
    }
    if (options->help) {
        std::cout << simUsage();
        return 0;
    }
    if (options->version) {
        std::cout << "rmk40sim " << rmk40::kProgramVersion << "\n";
        return 0;
    }
    if (options->send)
        return runClient(*options);

    // The pipe has to exist before the handlers are installed, because a signal may arrive at once
    // and its handler writes to it.
    if (::pipe2(g_quitPipe, O_CLOEXEC) != 0) {
        std::perror("rmk40sim: pipe2");
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A reader that closes its end then gives a failed write instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    PtyServer server(options->server);
    if (!server.start()) {
        std::cerr << "rmk40sim: " << server.lastError() << "\n";
        return 1;
    }
    // endl flushes, so a program reading this through a pipe gets the device path at once.
    std::cout << server.slavePath() << std::endl;

    // Declared after server, so it is destroyed first, also on the early return below; its
    // callback holds a reference to server.
    std::unique_ptr<ControlSocketServer> control;
    if (!options->controlPath.empty()) {
        control = std::make_unique<ControlSocketServer>(options->controlPath, [&server](const std::string& line) {
            // Asks for the end and still answers the client; the shutdown itself runs in main once
            // serveStdin sees the byte.
            if (isQuit(line)) {
                requestQuit();
                return std::string("OK bye");
            }
            return server.command(line);
        });
        if (!control->start()) {
            std::cerr << "rmk40sim: " << control->lastError() << "\n";
            return 1;
        }
    }

    // Blocks until a quit from any side. The control socket is stopped before the server that its
    // commands use.
    serveStdin(server);
    if (control)
        control->stop();
    server.stop();
    return 0;
}
