/*
 * Puts the fixed protective header fields in front of those an answer brings itself.
 */
#include "service/web/PageHeaders.h"

namespace rmk40::web {

http::HeaderFields Guarded(http::HeaderFields more)
{
    http::HeaderFields fields {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
         "connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "same-origin"},
    };
    // Appended without looking for duplicates: a name already in the fixed list would appear
    // twice.
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

}  // namespace rmk40::web
