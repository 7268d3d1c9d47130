/*
 * Reads a new password from standard input, by prompt on a terminal and as a plain first line
 * otherwise. The terminal's settings are shared between EchoOff and the signal handler, so that
 * either way out restores the echo.
 */
#include "service/PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace rmk40::service {

namespace {

// Global because a signal handler is given nothing but the signal's number.
termios savedTerminal;

// Ctrl+C at the prompt must not leave the terminal without echo.
extern "C" void RestoreAndDie(int signal)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    // With the default action back, raising the signal again ends the process by that signal,
    // which its parent can then see.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo is off from the constructor to the destructor.
class EchoOff {
public:
    EchoOff()
    {
        ::tcgetattr(STDIN_FILENO, &savedTerminal);
        // Set only after the settings were saved: the handler would otherwise restore an empty
        // termios.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(signal, RestoreAndDie);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // The Enter key still shows as a line break, so the second prompt starts on a line of its
        // own.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(signal, SIG_DFL);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};

// The next line without its end; false at the end of the input.
bool ReadLine(std::string& line)
{
    if (!std::getline(std::cin, line))
        return false;
    // A file with Windows line ends would otherwise add an unseen '\r' to the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::variant<std::string, PasswordRefused> AskTwice()
{
    const EchoOff quiet;
    std::string password, again;
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    if (!ReadLine(password) || password.empty())
        return PasswordRefused {"no password given"};
    std::fputs("Password again: ", stderr);
    std::fflush(stderr);
    if (!ReadLine(again) || again != password)
        return PasswordRefused {"the passwords differ"};
    return password;
}

}  // namespace

std::variant<std::string, PasswordRefused> ReadNewPassword()
{
    if (::isatty(STDIN_FILENO))
        return AskTwice();
    std::string password;
    if (!ReadLine(password) || password.empty())
        return PasswordRefused {"no password on standard input"};
    return password;
}

}  // namespace rmk40::service
