// The config file: its defaults as written, what each line may say, the
// warnings for what it may not, the first run's write and the overrides.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/host/run/config_file.h"
#include "support/option_line.h"
#include "support/scratch_dir.h"

namespace {

std::vector<std::string> read_text(const std::string& text, Options& o) {
    std::vector<std::string> warnings;
    read_config_text("my.cfg", text, o, warnings);
    return warnings;
}

TEST(ConfigFile, TheDefaultsReadBackAsTheDefaults) {
    std::string text = default_config_text();
    Options o;
    o.detail = 5;
    o.smooth = true;
    EXPECT_TRUE(read_text(text, o).empty());
    EXPECT_EQ(option_line(o), "");
    // Every entry after a comment line of its own: what it does and its values.
    for (const OptionEntry& e : option_table()) {
        if (!e.config) continue;
        std::size_t at = text.find(std::string("\n") + e.name + " = ");
        ASSERT_NE(at, std::string::npos) << e.name;
        std::size_t comment = text.rfind("\n# ", at - 1);
        ASSERT_NE(comment, std::string::npos) << e.name;
        EXPECT_EQ(text.find('\n', comment + 1), at) << e.name;   // the line just before
        std::string line = text.substr(comment + 3, at - comment - 3);
        EXPECT_EQ(line.rfind(e.help, 0), 0u) << line;
        const std::string what = e.kind == OptionKind::number ? option_range_text(e)
                                 : e.kind == OptionKind::text ? std::string(": ") + e.value
                                                              : "yes or no";
        EXPECT_NE(line.find(what), std::string::npos) << line;
    }
}

// What a file says, as the command line that would say the same, and its
// warnings. A bad line names the file and line; its entry goes back to the
// default and the lines around it still count.
TEST(ConfigFile, EachTextGivesItsOptionsAndWarnings) {
    struct Case {
        const char* text;
        const char* options;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"", "", {}},
        {"scale = 3\nfullscreen=yes\n  integer-scale = on \nsquare-pixels = true\n"
         "smooth = 1\ndetail = 8\nwidescreen = yes\nshow-fps = yes\n# detail = 2\n\n",
         "--scale=3 --fullscreen --integer-scale --square-pixels --smooth --detail=8 --widescreen --show-fps",
         {}},
        {"laps = 1000000\nhud = yes\nghost = on\n", "--laps=1000000 --hud --ghost", {}},
        {"sound = yes\nvolume = 40\n", "--sound --volume=40", {}},
        {"smooth = yes\nsmooth = no\nfullscreen = off\r\nscale = 0\nlaps = 0\n", "", {}},
        // A comment after the value, and a byte order mark before the first line.
        {"scale = 2 # two\nhud = yes#on\n   # indented\ndetail=3\t# tab\n", "--scale=2 --detail=3 --hud", {}},
        {"\xEF\xBB\xBFscale = 2\n", "--scale=2", {}},
        {"\xEF\xBB\xBF# a comment first\r\nhud = yes\r\n", "--hud", {}},
        {"\xEF\xBB\xBF", "", {}},
        // Bad lines.
        {"detail = 4\ndetail = 9\nhud = yes\n",
         "--hud",
         {"my.cfg:2: detail needs a whole number from 1 to 8, not '9'; using the default"}},
        {"detail = 4\ndetail = -1\n",
         "",
         {"my.cfg:2: detail needs a whole number from 1 to 8, not '-1'; using the default"}},
        {"detail = 4\ndetail =\n",
         "",
         {"my.cfg:2: detail needs a whole number from 1 to 8, not ''; using the default"}},
        {"detail = 4\ndetail = 2x # two\n",
         "",
         {"my.cfg:2: detail needs a whole number from 1 to 8, not '2x'; using the default"}},
        {"laps = 1000001\n",
         "",
         {"my.cfg:1: laps needs a whole number from 0 to 1000000, not '1000001'; using the default"}},
        {"scale = 99999999999999999999\n",
         "",
         {"my.cfg:1: scale needs a whole number from 0 to 16, not '99999999999999999999'; using the default"}},
        {"smooth = maybe\nwidescreen = yes\n",
         "--widescreen",
         {"my.cfg:1: smooth needs yes or no, not 'maybe'; using the default"}},
        {"show-fps = \x01\xff\n",
         "",
         {"my.cfg:1: show-fps needs yes or no, not '?"
          "?'; using the default"}},
        {"\n# a comment\nvsync = yes\n", "", {"my.cfg:3: no entry 'vsync'; the line is left out"}},
        // Options that are no entries: the file keeps how the window looks, not what a run does.
        {"headless = yes\nconfig = x\n",
         "",
         {"my.cfg:1: no entry 'headless'; the line is left out", "my.cfg:2: no entry 'config'; the line is left out"}},
        {"detail 4\n", "", {"my.cfg:1: 'detail 4' is not 'name = value'; the line is left out"}},
        {"detail # = 4\n", "", {"my.cfg:1: 'detail' is not 'name = value'; the line is left out"}},
        {"scale = 2\n\xEF\xBB\xBFhud = yes\n",
         "--scale=2",   // a mark only counts at the start
         {"my.cfg:2: no entry '???hud'; the line is left out"}},
    };
    for (const Case& c : cases) {
        Options o;
        std::vector<std::string> warnings = read_text(c.text, o);
        EXPECT_EQ(warnings, c.warnings) << c.text;
        EXPECT_EQ(option_line(o), c.options) << c.text;
    }
}

TEST(ConfigFile, AFileOfNothingButBadLinesSaysSoBriefly) {
    std::string junk;
    for (int i = 0; i < 500; ++i) junk += "junk\n";
    Options o;
    std::vector<std::string> warnings = read_text(junk, o);
    ASSERT_EQ(warnings.size(), 11u);
    EXPECT_EQ(warnings.back(), "my.cfg: 490 more bad lines left out");
}

class ConfigHome : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    }
    void TearDown() override {
        if (had_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    ScratchDir dir_;
    bool had_ = false;
    std::string old_;
};

TEST_F(ConfigHome, TheFirstRunWritesTheDefaultsWhole) {
    std::string path = user_config_path();
    EXPECT_EQ(path, (dir_.path() / "config/hoverpad/hoverpad.cfg").string());
    Options o;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(load_config(path, true, o, warnings, error)) << error;
    EXPECT_TRUE(warnings.empty());
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, default_config_text());
    // Nothing else is left beside it.
    int files = 0;
    for (auto it = std::filesystem::directory_iterator(dir_.path() / "config/hoverpad");
         it != std::filesystem::directory_iterator(); ++it)
        ++files;
    EXPECT_EQ(files, 1);

    // An edited file is read, not written again.
    std::ofstream(path) << "detail = 3\n";
    ASSERT_TRUE(load_config(path, true, o, warnings, error)) << error;
    EXPECT_EQ(o.detail, 3);
}

TEST_F(ConfigHome, WhereNothingCanBeWrittenTheRunGoesOn) {
    std::ofstream(dir_.path() / "config") << "a file where the directory would be\n";
    Options o;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_TRUE(load_config(user_config_path(), true, o, warnings, error));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("going on with the defaults"), std::string::npos) << warnings[0];
}

TEST_F(ConfigHome, ANamedFileMustBeThere) {
    Options o;
    std::vector<std::string> warnings;
    std::string error;
    std::string missing = (dir_.path() / "missing.cfg").string();
    EXPECT_FALSE(load_config(missing, false, o, warnings, error));
    EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(load_config(dir_.path().string(), false, o, warnings, error));   // a directory
    EXPECT_NE(error.find("not a config file"), std::string::npos) << error;
}

// 64 KiB is far more than any config: a bigger file is refused whole, not
// read as far as it goes (power-on goes on without the user's, and ends for
// --config FILE, as for a file it cannot read).
TEST_F(ConfigHome, AFileOver64KiBIsRefusedByName) {
    std::string path = (dir_.path() / "big.cfg").string();
    std::string most = "hud = yes\n# " + std::string(65536 - 13, '-') + "\n";
    ASSERT_EQ(most.size(), 65536u);
    for (bool create_missing : {false, true}) {
        std::ofstream(path, std::ios::binary) << most;
        Options o;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(load_config(path, create_missing, o, warnings, error)) << error;
        EXPECT_TRUE(o.hud);
        std::ofstream(path, std::ios::binary) << most << "\n";
        o = Options();
        EXPECT_FALSE(load_config(path, create_missing, o, warnings, error));
        EXPECT_EQ(error, path + ": larger than 64 KiB, too big to be a config file");
        EXPECT_FALSE(o.hud);
        EXPECT_TRUE(warnings.empty());
    }
}

TEST(ConfigPath, FromXdgConfigHomeOrHome) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string old_xdg = xdg ? xdg : "", old_home = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/elsewhere", 1);
    EXPECT_EQ(user_config_path(), "/elsewhere/hoverpad/hoverpad.cfg");
    setenv("XDG_CONFIG_HOME", "relative", 1);   // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(user_config_path(), "/home/someone/.config/hoverpad/hoverpad.cfg");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(user_config_path(), "/home/someone/.config/hoverpad/hoverpad.cfg");
    unsetenv("HOME");
    EXPECT_EQ(user_config_path(), "");
    if (xdg) setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1);
    if (home) setenv("HOME", old_home.c_str(), 1);
}

// The menu's choices written back: only the entries it changed, each on
// the line that sets it, the user's comments and other lines as they were.
TEST(ConfigWriter, UpdatesTheNamedEntriesAndLeavesTheRest) {
    Options o;
    o.laps = 3;
    o.fullscreen = true;
    o.detail = 4;   // not named: stays as the file says
    struct Case {
        const char* text;
        std::set<std::string> names;
        const char* want;
    } cases[] = {
        {"laps = 0  # my laps\ndetail = 2\n", {"laps"}, "laps = 3  # my laps\ndetail = 2\n"},
        {"# mine\nlaps=1\nlaps = 2\n", {"laps"}, "# mine\nlaps=1\nlaps = 3\n"},   // the last one counts
        {"\xEF\xBB\xBFlaps = 1", {"laps"}, "\xEF\xBB\xBFlaps = 3\n"},
        {"junk line\n",
         {"fullscreen"},
         "junk line\n\n# start in fullscreen (Alt+Enter toggles it; the window keeps the state it was "
         "left in)\nfullscreen = yes\n"},
        {"", {"laps"}, "\n# count laps; end the run after lap N\nlaps = 3\n"},
        {"keys = x\n", {"keys"}, "keys = x\n"},   // no config entry: never written
    };
    for (const Case& c : cases) EXPECT_EQ(updated_config_text(c.text, o, c.names), c.want) << c.text;
}

TEST(ConfigWriter, SavesWholeAndReadsBack) {
    ScratchDir dir;
    Options o;
    o.laps = 7;
    std::string error;
    ASSERT_TRUE(save_config_entries("sub/my.cfg", o, {"laps"}, error)) << error;
    std::ifstream in("sub/my.cfg");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Options back;
    EXPECT_TRUE(read_text(text, back).empty());
    EXPECT_EQ(back.laps, 7);
    std::filesystem::create_directory("taken.cfg");
    EXPECT_FALSE(save_config_entries("taken.cfg", o, {"laps"}, error));
    EXPECT_NE(error.find("taken.cfg"), std::string::npos);
}

}   // namespace
