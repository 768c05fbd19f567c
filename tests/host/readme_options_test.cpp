// README's "Command line" table names every option of the option table, and
// no option the table does not have: the two are read side by side.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "platform/host/run/options.h"

namespace {

// The option names ("--scale", "--no-laps") in the first cell of each row
// of the table under "## Command line"; "--no-NAME" stands for them all.
std::set<std::string> readme_options(std::string& problem) {
    std::ifstream in(HOVERPAD_SOURCE_DIR "/README.md");
    if (!in) return problem = "README.md cannot be read", std::set<std::string>();
    std::set<std::string> names;
    bool in_section = false;
    const std::regex option("--[A-Za-z][A-Za-z-]*");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) in_section = line == "## Command line";
        if (!in_section || line.rfind("| `--", 0) != 0) continue;
        std::string cell = line.substr(1, line.find(" | ") - 1);
        for (std::sregex_iterator it(cell.begin(), cell.end(), option), end; it != end; ++it) names.insert(it->str());
    }
    if (names.empty()) problem = "README.md has no table of options under '## Command line'";
    return names;
}

TEST(Readme, TheCommandLineTableListsEveryOption) {
    std::string problem;
    std::set<std::string> listed = readme_options(problem);
    ASSERT_EQ(problem, "");
    std::set<std::string> known = {"--no-NAME"};
    for (const OptionEntry& e : option_table()) {
        std::string name = std::string("--") + e.name;
        known.insert(name);
        if (e.negatable) known.insert("--no-" + std::string(e.name));
        EXPECT_EQ(listed.count(name), 1u) << name << " is missing from README.md's Command line table";
    }
    for (const std::string& name : listed)
        EXPECT_EQ(known.count(name), 1u) << "README.md's Command line table has " << name << ", no option";
}

}   // namespace
