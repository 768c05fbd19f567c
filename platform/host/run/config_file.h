// The config file: the window and view options kept between runs, in
// $XDG_CONFIG_HOME/hoverpad/hoverpad.cfg (~/.config/... when XDG_CONFIG_HOME
// is unset or not absolute). Text, one `name = value` a line, the entries
// of option_table() marked config, with their ranges; from a '#' on a line
// is a comment, and a UTF-8 byte order mark at the start is skipped.
// Written with every entry at its default, each after a comment line saying
// what it does, on the first run that finds none. A bad line is a warning
// naming the file and line, and the entry keeps its default; the command
// line overrides what it says (--no-NAME puts an entry back to its default).
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/host/run/options.h"

// The file as first written: every entry at its default, after its comment.
std::string default_config_text();

// Reads text (the contents of the file `name`) into options; one warning
// a bad line, "NAME:LINE: what is wrong", at most a few and then how many more.
void read_config_text(const std::string& name, const std::string& text, Options& options,
                      std::vector<std::string>& warnings);

// The user's config file, or "" when neither XDG_CONFIG_HOME nor HOME says where.
std::string user_config_path();

// Reads the file at path into options. When it does not exist and
// create_missing, writes the defaults there first (directories included,
// through an AtomicFile: complete or not at all); a file that cannot be
// written is a warning. False with a message naming the file when a file that exists, or
// one that must (create_missing false), cannot be read, or is over 64 KiB.
bool load_config(const std::string& path, bool create_missing, Options& options, std::vector<std::string>& warnings,
                 std::string& error);

// text with the entries named (config entries of the table) set as in
// options: the line that sets each (the last, if several do) gets the new
// value, its comment kept; an entry no line sets is added at the end after
// its comment line; every other line is left as it is.
std::string updated_config_text(const std::string& text, const Options& options, const std::set<std::string>& names);

// The file at path updated so (read first if it is there; written whole or
// not at all, never over anything but a regular file); false with a message
// naming the file.
bool save_config_entries(const std::string& path, const Options& options, const std::set<std::string>& names,
                         std::string& error);
