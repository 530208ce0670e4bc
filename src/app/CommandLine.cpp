/*
 * Sorts the program's arguments in two passes. The loop takes out the script switches with their
 * values and keeps the rest in order; the positional rules then read only that remainder, so they
 * must run after the loop. Misuse is reported through usageError, and parsing still runs to the
 * end.
 */
#include "app/CommandLine.h"

#include "text/StringHelpers.h"

namespace pagoro {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Advances i past the value, so the loop never reads it as a switch: "--title --quiet"
        // gives the title "--quiet" and leaves quiet false.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                line.usageError = argument + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == "--no-gui") {
            line.noGui = true;
        } else if (argument == "--import") {
            line.importURL = value();
        } else if (argument == "--title") {
            line.importTitle = value();
        } else if (argument == "--answer") {
            const auto answer = value();
            if (answer && *answer != "no" && *answer != "yes") line.usageError = "--answer takes yes or no";
            // With repeated switches the last decides; a missing value compares unequal to "no"
            // and gives false.
            line.answerNo = answer == "no";
        } else if (argument == "--later") {
            line.later = true;
        } else if (argument == "--quiet") {
            line.quiet = true;
        } else {
            line.arguments.push_back(argument);
        }
    }
    if (line.importTitle && !line.importURL) line.usageError = "--title needs --import";
    if (line.later && !line.importURL) line.usageError = "--later needs --import";

    const auto& args = line.arguments;
    const auto among1to3 = [&](const char* switchText) {
        for (std::size_t i = 0; i < args.size() && i < 3; ++i)
            if (args[i] == switchText) return true;
        return false;
    };
    line.configSwitch = among1to3("/config");
    line.reportSwitch = among1to3("/report");
    const std::string first = args.empty() ? std::string() : args[0];
    // Matches in any letter case and anywhere in the argument, but the name is stored as typed.
    if (asciiLower(first).find(".pgr") != std::string::npos) line.configurationFile = first;

    // The order settles conflicts: "/config /report" sets both flags, yet the mode is Report.
    if (first == "/install") line.mode = StartMode::Install;
    else if (first == "/installger") line.mode = StartMode::InstallGerman;
    else if (first == "/uninstall") line.mode = StartMode::Uninstall;
    else if (line.reportSwitch) line.mode = StartMode::Report;
    else if (line.configSwitch) line.mode = StartMode::Configuration;
    return line;
}

}  // namespace pagoro
