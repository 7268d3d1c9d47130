/*
 * Turns each NUT error into its wire word, its refusal reason for the journal and its complete
 * reply line, all from one constant table. The enumerator's value is the row index, so a lookup
 * needs no search, and a compile-time check keeps table and enumeration in step.
 */
#include "service/NutError.h"

#include <array>

namespace rmk40::service {

namespace {

// The views point at string literals, so what the lookups return stays valid for the whole run.
struct ErrorRow {
    NutError error;
    std::string_view word;
    std::string_view refusal;
};

constexpr std::string_view kNoWrite = "the cabinet takes no write now (not watched, or too many waiting)";

// In the order of the enumeration.
constexpr ErrorRow kErrors[] = {
    {NutError::AccessDenied, "ACCESS-DENIED", "the user has no right to it"},
    {NutError::UnknownUps, "UNKNOWN-UPS", ""},
    {NutError::VarNotSupported, "VAR-NOT-SUPPORTED", "the device has no such variable"},
    {NutError::CmdNotSupported, "CMD-NOT-SUPPORTED", "the device has no such command"},
    // Refused as a write only for an instant command given a parameter.
    {NutError::InvalidArgument, "INVALID-ARGUMENT", "the command takes no parameter"},
    {NutError::InstcmdFailed, "INSTCMD-FAILED", kNoWrite},
    {NutError::SetFailed, "SET-FAILED", kNoWrite},
    {NutError::Readonly, "READONLY", "the variable cannot be set"},
    {NutError::InvalidValue, "INVALID-VALUE", "the device takes no such value"},
    {NutError::FeatureNotConfigured, "FEATURE-NOT-CONFIGURED", ""},
    {NutError::AlreadySslMode, "ALREADY-SSL-MODE", ""},
    {NutError::DriverNotConnected, "DRIVER-NOT-CONNECTED", ""},
    {NutError::DataStale, "DATA-STALE", "the cabinet does not answer"},
    {NutError::AlreadyLoggedIn, "ALREADY-LOGGED-IN", ""},
    {NutError::InvalidPassword, "INVALID-PASSWORD", ""},
    {NutError::AlreadySetPassword, "ALREADY-SET-PASSWORD", ""},
    {NutError::InvalidUsername, "INVALID-USERNAME", ""},
    {NutError::AlreadySetUsername, "ALREADY-SET-USERNAME", ""},
    {NutError::UsernameRequired, "USERNAME-REQUIRED", ""},
    {NutError::PasswordRequired, "PASSWORD-REQUIRED", ""},
    {NutError::UnknownCommand, "UNKNOWN-COMMAND", ""},
    {NutError::Failed, "FAILED", ""},
};

constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(kErrors); ++i)
        if (static_cast<std::size_t>(kErrors[i].error) != i)
            return false;
    // The loop alone would accept a table that stops early, so the length is tied to the last
    // enumerator: Failed is 21, and 21 + 1 matches the 22 rows. Failed has to stay last for this
    // to hold.
    return static_cast<std::size_t>(NutError::Failed) + 1 == std::size(kErrors);
}
static_assert(InOrder(), "kErrors lists every NutError once, in the enumeration's order");

const ErrorRow& Row(NutError error)
{
    // No bounds check: the argument must be a declared enumerator. SetFailed, value 6, picks the
    // seventh row.
    return kErrors[static_cast<std::size_t>(error)];
}

}  // namespace

std::string_view NutErrorWord(NutError error)
{
    return Row(error).word;
}

std::string_view NutRefusalReason(NutError error)
{
    return Row(error).refusal;
}

std::string NutErrorLine(NutError error, std::string_view detail)
{
    std::string line = "ERR ";
    line += NutErrorWord(error);
    // Detail is added as it stands, so it must hold no newline, which would end the reply line
    // early.
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    return line + "\n";
}

}  // namespace rmk40::service
