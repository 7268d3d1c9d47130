/*
 * Turns a TOML table of alarm source names and program arguments into a sorted list of reactions.
 * ReadReactions looks up the source for a key, has ReadArguments check and copy its array, and
 * sorts once the whole table has been read. The first problem ends the reading with an error;
 * reactions taken before it stay in the caller's vector, unsorted.
 */
#include "service/ReactionConfig.h"

#include <algorithm>

namespace rmk40::service {

namespace {

// Null stands both for an unknown name and for a known source that is not evaluated, so the caller
// needs a single check.
const AlarmSource* EvaluatedSourceNamed(std::string_view name)
{
    const AlarmSource* source = SourceNamed(name);
    return source && source->Evaluated() ? source : nullptr;
}

std::optional<ConfigError> ReadArguments(const toml::node& node, const std::string& key, const ConfigProblem& problem,
                                         std::vector<std::string>& arguments)
{
    const toml::array* array = node.as_array();
    const auto text = [](const toml::node& element) { return element.is_string(); };
    if (!array || array->empty() || !std::all_of(array->begin(), array->end(), text))
        return problem.at(node, key,
                          "expected the program and its arguments as an array of texts, "
                          "e.g. [\"/usr/local/bin/page-oncall\", \"{cabinet}\"]");
    for (const toml::node& element : *array)
        arguments.push_back(*element.value<std::string>());
    // An empty array was turned away above, so front() exists. Later arguments may be empty texts;
    // the first may not.
    if (arguments.front().empty())
        return problem.at(node, key, "the program's name is empty");
    return std::nullopt;
}

}  // namespace

std::string ReactionSourceNames()
{
    std::string names;
    for (const AlarmSource* source : EvaluatedSources())
        names += (names.empty() ? "" : ", ") + std::string(source->MachineName);
    return names;
}

std::optional<ConfigError> ReadReactions(const toml::node& node, const std::string& key, const ConfigProblem& problem,
                                         std::vector<CabinetReaction>& reactions)
{
    const toml::table* table = node.as_table();
    if (!table)
        return problem.at(node, key, "expected a table [" + key + "]");
    for (const auto& [name, value] : *table) {
        const std::string qualified = key + "." + std::string(name.str());
        CabinetReaction reaction;
        reaction.source = EvaluatedSourceNamed(name.str());
        if (!reaction.source)
            return problem.at(name.source().begin.line, qualified,
                              "no such alarm source; one of " + ReactionSourceNames());
        if (auto error = ReadArguments(value, qualified, problem, reaction.arguments))
            return error;
        reactions.push_back(std::move(reaction));
    }
    // The table is walked in its own key order, so it takes this sort to bring the sources into
    // order of Position.
    std::sort(reactions.begin(), reactions.end(), [](const CabinetReaction& a, const CabinetReaction& b) {
        return a.source->Position < b.source->Position;
    });
    return std::nullopt;
}

}  // namespace rmk40::service
