/*
 * Runs ser2net as a child process: a configuration file is written, the child is forked and
 * executed, and its pid comes back after a short wait. The caller keeps that pid and passes it to
 * StopProcess, which also reaps the child.
 */
#include "bench/support/Ser2net.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

namespace rmk40::bench {

pid_t StartSer2net(const std::string& device, int port, int baud, Ser2netAccepter accepter, const std::string& dir)
{
    // The port in both file names keeps several instances in one dir apart.
    const std::string config = dir + "/ser2net-" + std::to_string(port) + ".yaml";
    // The temporary stream closes at the end of this statement, so the configuration is on disk
    // before the child reads it.
    std::ofstream(config) << "connection: &c\n  accepter: " << (accepter.telnet ? "telnet(rfc2217)," : "")
                          << "tcp(nodelay),127.0.0.1," << port << "\n  connector: serialdev," << device << "," << baud
                          << "n81,local\n  options:\n    kickolduser: false\n"
                          << (accepter.chardelay ? "" : "    chardelay: false\n");
    const std::string pidFile = dir + "/ser2net-" + std::to_string(port) + ".pid";
    // Text still buffered at the fork would be copied into the child and written a second time
    // when its stdout is reopened.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execl("/usr/sbin/ser2net", "ser2net", "-n", "-u", "-c", config.c_str(), "-P", pidFile.c_str(), nullptr);
        ::_exit(127);
    }
    // ser2net says nothing when it listens; the first client connects after this.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return pid;
}

void StopProcess(pid_t pid)
{
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace rmk40::bench
