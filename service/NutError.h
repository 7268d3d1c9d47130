#pragma once
// The errors rmk40d answers in the NUT network protocol ("ERR <word>"), each
// with its word on the wire and why the journal says a write was refused.
// The words are the protocol's own: clients act on them (upsmon retries
// DRIVER-NOT-CONNECTED, gives up on ACCESS-DENIED).

#include <string>
#include <string_view>

namespace rmk40::service {

enum class NutError {
    AccessDenied,
    UnknownUps,
    VarNotSupported,
    CmdNotSupported,
    InvalidArgument,
    InstcmdFailed,
    SetFailed,
    Readonly,
    InvalidValue,
    FeatureNotConfigured,
    AlreadySslMode,
    DriverNotConnected,
    DataStale,
    AlreadyLoggedIn,
    InvalidPassword,
    AlreadySetPassword,
    InvalidUsername,
    AlreadySetUsername,
    UsernameRequired,
    PasswordRequired,
    UnknownCommand,
    // GET TRACKING of a write the cabinet did not take.
    Failed,
};

// "ACCESS-DENIED"
std::string_view NutErrorWord(NutError error);
// Why a write was refused, for the journal: "the user has no right to it";
// empty where the journal needs no more than the word.
std::string_view NutRefusalReason(NutError error);
// The reply line: "ERR ACCESS-DENIED\n", or with words for the reader after
// the error's, which the protocol allows: "ERR DRIVER-NOT-CONNECTED server
// full\n".
std::string NutErrorLine(NutError error, std::string_view detail = {});

}  // namespace rmk40::service
