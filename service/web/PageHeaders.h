#pragma once
// The header fields every answer of the board carries: a policy that lets
// its pages load nothing but the board's own files, run no inline script or
// style and be framed by nobody, and no guessing of types.

#include "http/HttpAnswer.h"

namespace rmk40::web {

// Those fields, then `more`.
http::HeaderFields Guarded(http::HeaderFields more = {});

}  // namespace rmk40::web
