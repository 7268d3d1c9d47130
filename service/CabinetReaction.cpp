/*
 * Turns one alarm event into the arguments and environment of the program to run. Both are made
 * from the same list of names and values, so an entry added there reaches the program both ways.
 */
#include "service/CabinetReaction.h"

#include <utility>

namespace rmk40::service {

namespace {

// Placeholder and variable of each value, in the order documented.
std::vector<std::pair<std::string, std::string>> Values(const ReactionEvent& event)
{
    // An event without a source gives an empty source text instead of following a null pointer.
    return {
        {"cabinet", event.cabinet},
        {"source", std::string(event.source ? event.source->MachineName : "")},
        {"event", event.begins ? "begin" : "end"},
        {"text", event.text},
        {"name", event.name},
    };
}

// Changes only a to z, whatever the locale, so "cabinet" ends up in RMK40_CABINET.
std::string Upper(const std::string& word)
{
    std::string upper = word;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Left to right, so that a value holding a placeholder's name stays as it is.
std::string Fill(const std::string& argument, const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string filled;
    // The index moves past a whole placeholder or a single character: in "{event}!" it goes from 0
    // to 7, the name's 5 letters plus 2 braces, and then copies the "!".
    for (std::size_t i = 0; i < argument.size();) {
        bool replaced = false;
        if (argument[i] == '{')
            for (const auto& [placeholder, value] : values)
                if (argument.compare(i, placeholder.size() + 2, "{" + placeholder + "}") == 0) {
                    filled += value;
                    i += placeholder.size() + 2;
                    replaced = true;
                    break;
                }
        // A brace that starts no known placeholder is copied like other text.
        if (!replaced)
            filled += argument[i++];
    }
    return filled;
}

}  // namespace

std::vector<std::string> ReactionArguments(const std::vector<std::string>& configured, const ReactionEvent& event)
{
    const auto values = Values(event);
    std::vector<std::string> arguments;
    // Each configured argument yields exactly one argument, so a value with spaces is not split.
    for (const std::string& argument : configured)
        arguments.push_back(Fill(argument, values));
    return arguments;
}

std::vector<std::string> ReactionEnvironment(const ReactionEvent& event)
{
    std::vector<std::string> environment;
    for (const auto& [placeholder, value] : Values(event))
        environment.push_back("RMK40_" + Upper(placeholder) + "=" + value);
    return environment;
}

}  // namespace rmk40::service
