#include "driver/WinPort.h"

#include "driver/FrameTrace.h"
#include "driver/WindowsErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <mmsystem.h>

namespace rmk40 {

namespace {

constexpr int32_t kPortCount = 9;  // COM1 .. COM9
constexpr int32_t kWriteCapacity = 256;
constexpr DWORD kReadGraceMillis = 1000;

// "COM1" as the device namespace spells it; a name that is one already
// stays as it is. COM10 and above open only that way.
std::string DeviceName(const std::string& path)
{
    if (path.rfind("\\\\", 0) == 0)
        return path;
    return "\\\\.\\" + path;
}

// The errno value that stands for a Win32 error, so that the statuses and
// hints built on it are those of every platform. A COM port that another
// program holds is "access denied" to the next.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST: return ENOENT;
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_NOT_CONNECTED: return ENODEV;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED: return ENOTTY;
    default: return EIO;
    }
}

// The name of the marker a holder of the port keeps: Windows itself refuses
// a second opener of a COM port, Wine does not, so the library's own users
// (in any process) keep out of each other's way by it as well.
std::string MarkerName(const std::string& path)
{
    std::string name = "Local\\RMK40 port ";
    for (const char c : DeviceName(path))
        name += c == '\\' ? '/' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

// The marker, or nullptr when another holder has it already.
HANDLE TakeMarker(const std::string& path)
{
    const HANDLE marker = ::CreateEventA(nullptr, TRUE, FALSE, MarkerName(path).c_str());
    if (marker != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(marker);
        return nullptr;
    }
    return marker;
}

// Errors after which the port will not work again: the adapter was pulled,
// or the handle is no longer good.
bool Gone(DWORD error)
{
    return error == ERROR_INVALID_HANDLE || error == ERROR_BAD_COMMAND || error == ERROR_DEVICE_REMOVED
        || error == ERROR_ACCESS_DENIED || error == ERROR_GEN_FAILURE || error == ERROR_DEVICE_NOT_CONNECTED;
}

}  // namespace

struct WinPort::Line {
    HANDLE port = INVALID_HANDLE_VALUE;
    HANDLE marker = nullptr;
    OVERLAPPED readRecord {};
    OVERLAPPED writeRecord {};
    bool writePending = false;
    // A write goes on after PortWrite returns: its characters wait here.
    char writeBuffer[kWriteCapacity] {};
    // Sleep(1) sleeps a whole scheduler tick (15.6 ms) unless the timer is
    // made finer while a port is open: 55 polls of a character time each
    // would otherwise take most of a second.
    bool finerTimer = false;

    Line()
    {
        readRecord.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        writeRecord.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~Line()
    {
        ::CloseHandle(readRecord.hEvent);
        ::CloseHandle(writeRecord.hEvent);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
};

WinPort::WinPort() : line_(std::make_unique<Line>())
{
}

WinPort::~WinPort()
{
    ClosePort(handle_);
}

bool WinPort::Holds(int32_t handle) const
{
    return handle > 0 && handle == handle_ && line_->port != INVALID_HANDLE_VALUE;
}

bool WinPort::Fail(unsigned long systemError, const std::string& path)
{
    lastOpenError_ = path.empty() ? ENODEV : ErrnoOf(systemError);
    lastOpenFailure_ = path.empty() ? std::string() : path + ": " + WindowsErrorText(systemError);
    return false;
}

std::string PortDevicePath(int32_t portIndex)
{
    if (portIndex < 0 || portIndex >= kPortCount)
        return {};
    return std::string("COM") + static_cast<char>('1' + portIndex);
}

std::string PortFailureHint(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "may this user open the port?";
    case EBUSY:
    case EWOULDBLOCK: return "held by another program";
    case ENOENT:
    case ENXIO:
    case ENODEV: return "is the adapter plugged in? The Device Manager shows its COM number";
    case ENOTTY: return "not a serial port";
    default: return {};
    }
}

bool WinPort::PortAvailable(int32_t portIndex)
{
    return PathAvailable(PortDevicePath(portIndex));
}

bool WinPort::PathAvailable(const std::string& path)
{
    if (path.empty())
        return Fail(ERROR_FILE_NOT_FOUND, path);
    const HANDLE marker = TakeMarker(path);
    if (marker == nullptr)
        return Fail(ERROR_ACCESS_DENIED, path);
    const HANDLE probe = ::CreateFileA(DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = ::GetLastError();
    ::CloseHandle(marker);
    if (probe == INVALID_HANDLE_VALUE)
        return Fail(error, path);
    ::CloseHandle(probe);
    lastOpenError_ = 0;
    lastOpenFailure_.clear();
    return true;
}

int32_t WinPort::OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue)
{
    receiveQueue_ = static_cast<uint32_t>(std::max(receiveQueue, 1));
    sendQueue_ = static_cast<uint32_t>(std::max(sendQueue, 1));
    return OpenPath(PortDevicePath(portIndex));
}

int32_t WinPort::OpenPath(const std::string& path)
{
    if (line_->port != INVALID_HANDLE_VALUE) {
        // This library holds the port already: exclusive, as for any other.
        Fail(ERROR_ACCESS_DENIED, path);
        return -1;
    }
    if (path.empty()) {
        Fail(ERROR_FILE_NOT_FOUND, path);
        return -1;
    }
    const HANDLE marker = TakeMarker(path);
    if (marker == nullptr) {
        Fail(ERROR_ACCESS_DENIED, path);
        return -1;
    }
    const HANDLE port = ::CreateFileA(DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        Fail(::GetLastError(), path);
        ::CloseHandle(marker);
        return -1;
    }
    line_->marker = marker;
    ::SetupComm(port, receiveQueue_, sendQueue_);
    // Reads give what is waiting and return at once; writes never time out.
    COMMTIMEOUTS timeouts {};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    ::SetCommTimeouts(port, &timeouts);
    line_->port = port;
    line_->writePending = false;
    line_->finerTimer = ::timeBeginPeriod(1) == TIMERR_NOERROR;
    lastOpenError_ = 0;
    lastOpenFailure_.clear();
    handle_ = lastHandle_ = lastHandle_ == INT32_MAX ? 1 : lastHandle_ + 1;
    return handle_;
}

// 8 data bits, no parity, 1 stop bit, no handshake, DTR and RTS inactive,
// binary; the flow-control limits follow the receive queue although no
// handshake uses them.
bool WinPort::ConfigurePort(int32_t handle, int32_t baud)
{
    if (!Holds(handle))
        return false;
    if (baud != 2400 && baud != 4800 && baud != 9600 && baud != 19200)
        return false;
    DCB dcb {};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fErrorChar = 1;
    dcb.XonLim = static_cast<WORD>(receiveQueue_ / 4);
    dcb.XoffLim = static_cast<WORD>(receiveQueue_ - receiveQueue_ / 4);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = 0x3F;
    dcb.EofChar = 0x1A;
    if (!::SetCommState(line_->port, &dcb))
        return false;
    baud_ = baud;
    return true;
}

// Waits for the write before, so that its characters are not overwritten;
// at the line's pace it is long done when the next request is made.
void WinPort::FinishWrite()
{
    if (!line_->writePending)
        return;
    DWORD written = 0;
    ::GetOverlappedResult(line_->port, &line_->writeRecord, &written, TRUE);
    line_->writePending = false;
}

void WinPort::PortWrite(int32_t handle, const char* chars, int32_t count)
{
    if (!Holds(handle) || count <= 0)
        return;
    TraceFrame(TraceDirection::Sent, chars, count);
    FinishWrite();
    count = std::min(count, kWriteCapacity);
    std::memcpy(line_->writeBuffer, chars, static_cast<size_t>(count));
    OVERLAPPED& record = line_->writeRecord;
    ::ResetEvent(record.hEvent);
    record.Offset = record.OffsetHigh = 0;
    if (::WriteFile(line_->port, line_->writeBuffer, static_cast<DWORD>(count), nullptr, &record))
        return;
    line_->writePending = ::GetLastError() == ERROR_IO_PENDING;
}

int32_t WinPort::PortRead(int32_t handle, char* buffer, int32_t count)
{
    if (!Holds(handle))
        return kPortGone;
    // Only what is waiting: a read of more can wait for characters that
    // never come, whatever the time-outs say (Wine's serial reads do).
    const int32_t waiting = BytesWaiting(handle);
    if (waiting == kPortGone)
        return kPortGone;
    count = std::min(count, waiting);
    if (count <= 0)
        return 0;
    OVERLAPPED& record = line_->readRecord;
    ::ResetEvent(record.hEvent);
    record.Offset = record.OffsetHigh = 0;
    DWORD got = 0;
    if (!::ReadFile(line_->port, buffer, static_cast<DWORD>(count), &got, &record)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_IO_PENDING)
            return Gone(error) ? kPortGone : 0;
        // The characters are there: the read completes at once. Should it
        // not, it is given up rather than waited on for ever.
        if (::WaitForSingleObject(record.hEvent, kReadGraceMillis) != WAIT_OBJECT_0)
            ::CancelIo(line_->port);
        if (!::GetOverlappedResult(line_->port, &record, &got, TRUE))
            return Gone(::GetLastError()) ? kPortGone : 0;
    }
    TraceFrame(TraceDirection::Received, buffer, static_cast<int32_t>(got));
    return static_cast<int32_t>(got);
}

int32_t WinPort::BytesWaiting(int32_t handle)
{
    if (!Holds(handle))
        return kPortGone;
    DWORD errors = 0;
    COMSTAT status {};
    if (!::ClearCommError(line_->port, &errors, &status))
        return kPortGone;
    return static_cast<int32_t>(std::min<DWORD>(status.cbInQue, INT32_MAX));
}

int64_t WinPort::LineMicros(int32_t characters) const
{
    return int64_t {characters} * 10 * 1000000 / baud_;
}

int32_t WinPort::WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros)
{
    return WaitWith(handle, wanted, timeoutMicros, [this, wanted](int64_t left, int32_t waiting) {
        // To the nearest millisecond, the timer's step: rounding up would
        // give the last character of a reply two milliseconds for its one.
        const int64_t due = std::min(LineMicros(wanted - waiting), left);
        ::Sleep(static_cast<DWORD>(std::max<int64_t>((due + 500) / 1000, 1)));
        return true;
    });
}

void WinPort::ClosePort(int32_t handle)
{
    if (!Holds(handle))
        return;
    if (line_->writePending) {
        ::CancelIo(line_->port);
        FinishWrite();
    }
    ::CloseHandle(line_->port);
    line_->port = INVALID_HANDLE_VALUE;
    ::CloseHandle(line_->marker);
    line_->marker = nullptr;
    if (line_->finerTimer)
        ::timeEndPeriod(1);
    line_->finerTimer = false;
    handle_ = 0;
}

// Whole milliseconds, rounded up, so that a pause is never shorter than
// asked; 0 gives up the rest of the time slice.
void WinPort::Pause(int32_t microseconds)
{
    ::Sleep(microseconds <= 0 ? 0 : static_cast<DWORD>((microseconds + 999) / 1000));
}

}  // namespace rmk40
