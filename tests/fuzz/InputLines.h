#pragma once
// A fuzzer's input as the lines a client sends: split at LF, a CR before it
// taken off as the servers do; a last line without LF counts too.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rmk40::fuzz {

inline std::vector<std::string_view> InputLines(const uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return lines;
}

}  // namespace rmk40::fuzz
