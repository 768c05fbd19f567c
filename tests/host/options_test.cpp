// The command line: what each line gives (as the shortest line that gives
// the same, support/option_line.h), what is refused and how it is said, the
// option table's own rules and --help made from it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "platform/host/run/config_file.h"
#include "platform/host/run/options.h"
#include "support/option_line.h"

namespace {

// Runs argument lists through parse_options() and checks the options or the error text that come
// out. Two tables hold hand-picked lines, good and bad. The OptionTable tests instead walk
// option_table() and build their cases from each entry's own kind, range and check, so an entry
// added there is tested without a new case here. Options are compared as the text of
// option_line(), in which a default does not appear. This helper takes its list by value, because
// it puts a program name in front, where argv has one.
bool parse(std::vector<const char*> args, Options& o, std::string& error) {
    args.insert(args.begin(), "hoverpad");
    return parse_options(static_cast<int>(args.size()), const_cast<char**>(args.data()), o, error);
}

// Because defaults are left out of option_line(), an empty string means that every option it
// writes is at its default: --scale 0 gives "" and --scale 16 gives "--scale=16". The expected
// text follows option_line()'s own order, not the order typed.
TEST(Options, EachLineGivesItsOptions) {
    struct Case {
        std::vector<const char*> args;
        const char* options;
    };
    const Case cases[] = {
        {{}, ""},   // the game in a window, as it always was
        {{"--vanilla-limits"}, "--vanilla-limits"},
        {{"--headless", "--frames", "10", "--dump=out", "--trace", "t.txt", "--scale=3"},
         "--headless --frames=10 --dump=out --trace=t.txt --scale=3"},
        {{"--frames", "1000000000000"}, "--frames=1000000000000"},
        {{"--timedemo", "--keys", "demo"}, "--headless --keys=demo --timedemo"},
        {{"--headless", "--frames=2", "--smooth", "--detail=8", "--widescreen", "--show-fps"},
         "--headless --frames=2 --smooth --detail=8 --widescreen --show-fps"},
        {{"--config=my.cfg", "--keep-best", "--dump", "d", "--dump-replace"},
         "--dump=d --dump-replace --keep-best --config=my.cfg"},
        // The last value given counts, also after a wrong one.
        {{"--scale", "x", "--scale", "3", "--dir", "a", "--dir", "b"}, "--dir=b --scale=3"},
        // The ranges of the config file: 0 fits the desktop, 0 laps is no end.
        {{"--scale", "0"}, ""},
        {{"--scale", "16", "--laps", "0"}, "--scale=16"},
        {{"--laps=1000000", "--ghost"}, "--laps=1000000 --ghost"},
        {{"--sound", "--volume", "0", "--sound-out", "run.wav"}, "--sound --sound-out=run.wav --volume=0"},
        {{"--sound", "--no-sound", "--volume=30", "--no-volume", "--volume=100"}, ""},
        // --no-NAME puts an entry back to its default, wherever it was set.
        {{"--smooth", "--fullscreen", "--integer-scale", "--square-pixels", "--widescreen", "--show-fps", "--hud",
          "--no-smooth", "--no-fullscreen", "--no-integer-scale", "--no-square-pixels", "--no-widescreen",
          "--no-show-fps", "--no-hud"},
         ""},
        {{"--laps", "5", "--no-laps", "--scale=4", "--no-scale", "--detail", "3", "--no-detail"}, ""},
        {{"--no-laps", "--laps", "2", "--no-detail", "--detail=x", "--detail=2"}, "--detail=2 --laps=2"},
        // --ghost and --check take a value only when a word follows that is no option.
        {{"--ghost", "best.ghost"}, "--ghost=best.ghost"},
        {{"--ghost", "--laps", "2"}, "--laps=2 --ghost"},
        {{"--ghost=a", "--hud", "--no-hud"}, "--ghost=a"},
        {{"--ghost", "a", "--no-ghost"}, ""},
        {{"--check"}, "--check"},
        {{"--check", "speedway"}, "--check=speedway"},
        {{"--check=some/dir"}, "--check=some/dir"},
        {{"--check", "--dir", "d"}, "--dir=d --check"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        // A wrong value does not end the parse at once: --scale x followed by --scale 3 must
        // succeed, while the table of wrong lines has the reverse order failing on x.
        EXPECT_TRUE(parse(c.args, o, error)) << error;
        // The first row has no arguments, so args[0] may be read only after the test for empty.
        EXPECT_EQ(option_line(o), c.options) << "from: " << (c.args.empty() ? "" : c.args[0]);
    }
}

// The messages are compared whole, so any change of wording in the parser or in a range has to be
// made here too. A refused number is quoted as it was typed, even when it does not fit in 64 bits:
// 184467440737095516160 is ten times 2 to the 64th, and would wrap round to 0.
TEST(Options, WrongLinesAreOneLineNamingTheOption) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--nope"}, "unknown option '--nope'"},
        {{"track"}, "unknown option 'track'"},
        {{"--no-headless"}, "unknown option '--no-headless'"},   // nothing a config file sets
        {{"--no-nope"}, "unknown option '--no-nope'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames="}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number from 1 to 1000000000000, not '0'"},
        {{"--frames", "1000000000001"}, "--frames needs a whole number from 1 to 1000000000000, not '1000000000001'"},
        {{"--frames", "184467440737095516160"},
         "--frames needs a whole number from 1 to 1000000000000, not '184467440737095516160'"},
        {{"--frames", "-3"}, "--frames needs a whole number from 1 to 1000000000000, not '-3'"},
        {{"--frames", "12x"}, "--frames needs a whole number from 1 to 1000000000000, not '12x'"},
        {{"--scale", "17"}, "--scale needs a whole number from 0 to 16, not '17'"},
        {{"--scale", "3", "--scale", "x"}, "--scale needs a whole number from 0 to 16, not 'x'"},
        {{"--detail", "0"}, "--detail needs a whole number from 1 to 8, not '0'"},
        {{"--detail", "9"}, "--detail needs a whole number from 1 to 8, not '9'"},
        {{"--detail"}, "--detail needs a value"},
        {{"--laps", "1000001"}, "--laps needs a whole number from 0 to 1000000, not '1000001'"},
        {{"--laps", "2x"}, "--laps needs a whole number from 0 to 1000000, not '2x'"},
        {{"--laps"}, "--laps needs a value"},
        {{"--volume", "101"}, "--volume needs a whole number from 0 to 100, not '101'"},
        {{"--sound-out"}, "--sound-out needs a value"},
        {{"--config"}, "--config needs a value"},
        {{"--track"}, "--track needs a value"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--smooth=yes"}, "--smooth takes no value"},
        {{"--hud=yes"}, "--hud takes no value"},
        {{"--no-ghost=x"}, "--no-ghost takes no value"},
        {{"--no-laps=3"}, "--no-laps takes no value"},
        {{"--ghost="}, "--ghost needs a FILE after '='"},
        {{"--check="}, "--check needs a NAME|DIR|FILE after '='"},
        {{"--timedemo"}, "--timedemo needs --keys FILE (a demo to play)"},
        {{"--devices", "--headless"}, "--devices needs the window; it cannot run with --headless"},
        {{"--check", "--map", "m.png"},
         "--list-tracks, --check, --map, --pack, --install and --devices each run alone: choose one"},
        {{"--list-tracks", "--check"},
         "--list-tracks, --check, --map, --pack, --install and --devices each run alone: choose one"},
        {{"--track", "a", "--dir", "b"}, "--track, --dir and --check's track each choose the track: give one"},
        {{"--check", "a", "--track", "b"}, "--track, --dir and --check's track each choose the track: give one"},
        {{"--map", "m.png", "--keys", "k"},
         "--map draws the plan and ends: it takes --trace FILE to read, not --keys, --dump or --record"},
        {{"--map-area", "all"}, "--map-area chooses the part of the plan --map OUT.png draws: give --map too"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        // Unlike the test above, this reads args[0] without a check, so each row here needs at
        // least one argument.
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

// What the config file can say, the command line can say and undo, in the
// same range: a line of the file is never stuck for a run.
TEST(OptionTable, EveryConfigEntryCanBeSetAndUndoneOnTheCommandLine) {
    for (const OptionEntry& e : option_table()) {
        // Entries the config file cannot set are skipped, since they need no way back:
        // --no-headless, for one, is refused as unknown.
        if (!e.config) continue;
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(e.negatable);
        std::string name = std::string("--") + e.name, no = std::string("--no-") + e.name;
        std::vector<std::string> values;
        // Both ends of the range are tried, since the limits themselves must be accepted: for
        // --detail, 1 and 8.
        if (e.kind == OptionKind::number) values = {std::to_string(e.low), std::to_string(e.high)};
        else if (e.kind != OptionKind::text) values = {"yes"};
        else   // a value its check takes that is not the default
            for (const char* v : {"800x600", "Q, Keypad 8", "A, Left Shoulder", "ring"}) {
                std::string why;
                Options o;
                // The first candidate that the entry accepts and that differs from its default is
                // kept. A value equal to the default would prove nothing, as undoing it would
                // change nothing.
                if (values.empty() && set_option_text(e, v, o, why) && o.*e.text != Options{}.*e.text)
                    values.push_back(v);
            }
        // A text entry that takes none of the candidate words stops the test here, rather than
        // passing untested; such an entry needs a word of its own in the list above.
        ASSERT_FALSE(values.empty());
        for (const std::string& v : values) {
            Options o;
            std::vector<std::string> warnings;
            read_config_text("my.cfg", std::string(e.name) + " = " + v + "\n", o, warnings);
            EXPECT_TRUE(warnings.empty());
            // The copy starts with the value the file gave, so --no-NAME is tested against a
            // setting from the file and not only against one from the same command line.
            Options from_command_line, undone = o;
            // Numbers and texts are passed as --NAME=VALUE. The other kinds go bare, because a
            // flag refuses a value: --smooth=yes is an error, though the file writes "smooth =
            // yes".
            std::string error, arg = e.kind == OptionKind::number || e.kind == OptionKind::text ? name + "=" + v : name;
            ASSERT_TRUE(parse({arg.c_str()}, from_command_line, error)) << error;
            EXPECT_EQ(option_line(from_command_line), option_line(o)) << arg;
            ASSERT_TRUE(parse({no.c_str()}, undone, error)) << error;
            // The empty line shows that the entry is back at its default and that undoing it set
            // nothing else.
            EXPECT_EQ(option_line(undone), "");
        }
        if (e.kind == OptionKind::text && e.check) {   // a value it does not take: the default, and a warning
            Options o;
            std::vector<std::string> warnings;
            std::string error, arg = name + "=no such thing";
            read_config_text("my.cfg", std::string(e.name) + " = no such thing\n", o, warnings);
            if (e.check("no such thing", error)) continue;   // any text is a track's name
            // The two sources treat the same bad value differently: the file gives one warning and
            // the default stays, while the command line is refused as a whole.
            EXPECT_EQ(warnings.size(), 1u);
            EXPECT_EQ(option_line(o), "");
            EXPECT_FALSE(parse({arg.c_str()}, o, error)) << arg;
        }
        if (e.kind != OptionKind::number) continue;
        // One step outside each end: for --detail 0 and 9, for --laps only 1000001.
        for (unsigned long long outside : {e.low - 1, e.high + 1}) {
            // The range is unsigned, so 0 - 1 wraps round to the largest value. That is no number
            // just below the range, and high + 1 already covers the side above.
            if (e.low == 0 && outside == e.low - 1) continue;
            Options o;
            std::vector<std::string> warnings;
            std::string error, arg = name + "=" + std::to_string(outside);
            read_config_text("my.cfg", std::string(e.name) + " = " + std::to_string(outside) + "\n", o, warnings);
            EXPECT_EQ(warnings.size(), 1u) << outside;
            EXPECT_FALSE(parse({arg.c_str()}, o, error)) << arg;
        }
    }
}

TEST(OptionTable, EachEntryIsWhole) {
    std::set<std::string> names;
    const Options defaults;
    // The entries must be taken by reference: find_option() is compared by address below, and a
    // copy would never match.
    for (const OptionEntry& e : option_table()) {
        SCOPED_TRACE(e.name);
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(e.name).second) << "twice";
        EXPECT_EQ(find_option(e.name), &e);
        EXPECT_NE(std::string(e.help), "");
        EXPECT_NE(e.where, 0u);
        // With the check above, this asks for at least one of the three known places and no other
        // bit. A new place has to be added to this mask.
        EXPECT_EQ(e.where & ~unsigned(where_window | where_headless | where_page), 0u);
        // The members its kind needs, and no others.
        bool has_number = e.number || e.count;
        // A flag_text entry has both a flag and a text, so it appears in this check and in the one
        // for text below.
        EXPECT_EQ(e.flag != nullptr, e.kind == OptionKind::flag || e.kind == OptionKind::flag_text);
        EXPECT_EQ(has_number, e.kind == OptionKind::number);
        // has_number is true for either member, so this rules out an entry with both; a number
        // entry is left with exactly one place to store its value.
        EXPECT_FALSE(e.number && e.count);
        EXPECT_EQ(e.text != nullptr, e.kind == OptionKind::text || e.kind == OptionKind::flag_text);
        EXPECT_EQ(std::string(e.value).empty(), e.kind == OptionKind::flag);
        if (e.kind == OptionKind::number) {
            EXPECT_LE(e.low, e.high);
            // low_means may be null but not an empty string: null makes both sides false, "" makes
            // the left false and the right true, and a real text makes both true.
            EXPECT_EQ(e.low_means != nullptr && e.low_means[0] != 0, e.low_means != nullptr);
        }
        // A config entry's default is one of its values: the file as first
        // written reads back.
        if (e.config && e.kind == OptionKind::number) {
            Options o;
            // The default goes out as text and comes back through the parser for numbers, so a
            // default outside low to high fails here.
            EXPECT_TRUE(set_option_number(e, option_value_text(e, defaults), o));
        }
        if (e.config && e.kind == OptionKind::text) {   // a text entry checks what it is given
            // Stops the test before the null pointer would be called two lines on.
            ASSERT_NE(e.check, nullptr);
            std::string why;
            EXPECT_TRUE(e.check(defaults.*e.text, why)) << why;
        }
    }
    // An unknown name gives null, so callers have to test the result before they use it.
    EXPECT_EQ(find_option("nope"), nullptr);
}

TEST(Options, UsageListsEveryOptionWithin80Columns) {
    std::string usage = usage_text();
    for (const OptionEntry& e : option_table()) {
        // The spaces on both sides make the name match whole: without the last one, --sound would
        // be found in --sound-out and --map in --map-area.
        EXPECT_NE(usage.find(std::string("  --") + e.name + " "), std::string::npos) << e.name;
        if (e.negatable) {
            EXPECT_NE(usage.find(std::string("--no-") + e.name), std::string::npos) << e.name;
        }
        if (e.kind == OptionKind::number) {
            EXPECT_NE(usage.find(option_range_text(e)), std::string::npos) << e.name;
        }
    }
    std::istringstream lines(usage);
    // getline() drops the line end, so 80 characters of text still pass. size() counts bytes,
    // which equal columns only while the help is plain ASCII.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}   // namespace
