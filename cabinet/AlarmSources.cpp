#include "cabinet/AlarmSources.h"

#include <stdexcept>

namespace rmk40 {

static_assert(
    [] {
        for (int position = 0; position < AlarmSourceCount; ++position)
            if (AlarmSources[static_cast<std::size_t>(position)].Position != position)
                return false;
        return true;
    }(),
    "AlarmSources.def lists the positions in order");

static_assert([] {
    std::size_t evaluated = 0;
    for (const AlarmSource& source : AlarmSources)
        evaluated += source.Evaluated() ? 1 : 0;
    return evaluated == EvaluatedSourceCount;
}());

const std::array<const AlarmSource*, EvaluatedSourceCount>& EvaluatedSources()
{
    static const auto sources = [] {
        std::array<const AlarmSource*, EvaluatedSourceCount> list {};
        std::size_t next = 0;
        for (const AlarmSource& source : AlarmSources)
            if (source.Evaluated())
                list.at(next++) = &source;
        return list;
    }();
    return sources;
}

const AlarmSource* SourceAt(int position)
{
    if (position < 0 || position >= AlarmSourceCount)
        return nullptr;
    return &AlarmSources[static_cast<std::size_t>(position)];
}

const AlarmSource* SourceNamed(std::string_view machineName)
{
    for (const AlarmSource& source : AlarmSources)
        if (source.MachineName == machineName)
            return &source;
    return nullptr;
}

const AlarmSource& SourceOf(AlarmSourceKind kind, int number)
{
    for (const AlarmSource& source : AlarmSources)
        if (source.Kind == kind && source.Number == number)
            return source;
    throw std::out_of_range("no such alarm source");
}

}  // namespace rmk40
