/*
 * Walks the sources in the caller's order, skips those without a named input, and keeps a row even
 * when the cabinet does not answer the name.
 */
#include "cabinet/NameReads.h"

namespace rmk40 {

std::vector<AnsweredName> ReadNames(Device& cabinet, std::span<const AlarmSource* const> order)
{
    std::vector<AnsweredName> names;
    for (const AlarmSource* source : order)
        if (const Answer<NamedInput> input = NamedInputOf(*source))
            names.push_back({source, cabinet.ReadName(*input)});
    return names;
}

}  // namespace rmk40
