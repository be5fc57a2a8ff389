/*
 * Reads a harness's command line into HarnessOptions, or prints usage on standard error and
 * returns nothing. Arguments are read left to right. Each flag takes the argument after it as its
 * value. --first-query and --count exclude each other, and their values must be among the caller's
 * lists. A bare argument names the database. Options are returned only when exactly one of the
 * database and the server configuration is given and names an existing regular file.
 */
#include "harness_options.h"

#include <algorithm>
#include <iostream>

namespace bench {

std::optional<HarnessOptions> parseHarnessOptions(std::string_view program, int argc, char** argv,
                                                  const std::vector<std::string>& firstQueries,
                                                  bool onServerToo,
                                                  const std::vector<std::string>& countedActions) {
    HarnessOptions options;
    bool valid = true;
    // The loop stops at the first refused argument. A flag given last, with no value after it,
    // falls through to the final branch and is refused.
    for (int i = 1; i < argc && valid; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--max-seconds-per-action" && i + 1 < argc) {
            try {
                options.maxSecondsPerAction = std::stod(argv[++i]);
            } catch (const std::exception&) {
                valid = false;
            }
            // Zero, negative and "nan" all parse but fail this test.
            valid = valid && options.maxSecondsPerAction > 0;
        } else if (argument == "--first-query" && i + 1 < argc && options.firstQuery.empty() &&
                   options.countedAction.empty()) {
            options.firstQuery = argv[++i];
            valid = std::ranges::find(firstQueries, options.firstQuery) != firstQueries.end();
        } else if (argument == "--count" && i + 1 < argc && options.countedAction.empty() &&
                   options.firstQuery.empty()) {
            options.countedAction = argv[++i];
            valid =
                std::ranges::find(countedActions, options.countedAction) != countedActions.end();
        } else if (argument == "--server" && onServerToo && i + 1 < argc &&
                   options.serverConfig.empty()) {
            options.serverConfig = argv[++i];
        } else if (options.database.empty() && !argument.starts_with("-")) {
            options.database = argument;
        } else {
            valid = false;
        }
    }
    // One place for the orders: a file and a server together would leave it unclear which the
    // numbers are of.
    if (valid && options.serverConfig.empty() && std::filesystem::is_regular_file(options.database))
        return options;
    if (valid && options.database.empty() && std::filesystem::is_regular_file(options.serverConfig))
        return options;
    std::cerr << "usage: " << program
              << (onServerToo ? " <database file>|--server <config file>" : " <database file>")
              << " [--max-seconds-per-action N]";
    if (!firstQueries.empty()) {
        std::cerr << " [--first-query ";
        for (const std::string& query : firstQueries)
            std::cerr << (&query == &firstQueries.front() ? "" : "|") << query;
        std::cerr << ']';
    }
    if (!countedActions.empty()) {
        std::cerr << " [--count ";
        for (const std::string& action : countedActions)
            std::cerr << (&action == &countedActions.front() ? "" : "|") << action;
        std::cerr << ']';
    }
    std::cerr << '\n';
    return std::nullopt;
}

} // namespace bench
