#pragma once
// What a target holds the parser to. A broken rule says which and ends the
// run, so that libFuzzer keeps the input; replayed by hand
// (./target FILE) it shows what came out.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace rmk40::fuzz {

inline void Check(bool holds, std::string_view rule, std::string_view got = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "broken: %.*s\ngot: [%.*s]\n", static_cast<int>(rule.size()), rule.data(),
                 static_cast<int>(got.size()), got.data());
    std::abort();
}

}  // namespace rmk40::fuzz
