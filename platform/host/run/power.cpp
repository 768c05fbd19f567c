#include "platform/host/run/power.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/host/headless/host_headless.h"
#if HOVERPAD_WINDOW
#include "platform/host/sdl/host_sdl.h"
#endif
#if HOVERPAD_WEB
#include <cstdlib>

#include "platform/host/web/host_web.h"
#endif
#include "platform/host/files/key_script.h"
#include "platform/host/files/outputs.h"
#include "platform/host/files/standard_output.h"
#include "platform/host/files/track_package.h"
#include "platform/host/menu/front_door.h"
#include "platform/host/menu/key_bindings.h"
#include "platform/host/present/window_settings.h"
#include "platform/host/run/config_file.h"
#include "platform/host/run/lost_host.h"
#include "platform/host/run/options.h"
#include "platform/host/run/recording_host.h"
#include "platform/host/run/run_paths.h"
#include "platform/host/run/scripted_keys.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/run/track_dirs.h"
#include "platform/pc/host.h"

#ifndef HOVERPAD_VERSION
#define HOVERPAD_VERSION "0"
#endif

namespace {

int command_line_error(const std::string& message) {
    // The one line that matters, not above the whole usage where a terminal
    // would scroll it away.
    std::fprintf(stderr, "hoverpad: %s\nTry 'hoverpad --help' for the options.\n", message.c_str());
    return 2;
}

// An input named on the command line is wrong (2), or an output cannot be
// made (1).
constexpr int status_command_line = 2, status_output = 1;
int run_error(const std::string& message, int status) {
    std::fprintf(stderr, "hoverpad: %s\n", message.c_str());
    return status;
}

int list_tracks() {
    std::vector<TrackInfo> tracks = all_tracks();
    std::size_t width = 0;
    for (const TrackInfo& t : tracks) width = std::max(width, t.name.size());
    for (const TrackInfo& t : tracks) {
        std::string line = t.name + std::string(width - t.name.size(), ' ') + "  " + track_source_word(t.source);
        line += std::string(line.size() < width + 11 ? width + 11 - line.size() : 0, ' ') + "  " + t.description;
        if (t.hidden) line += " (not played by name: another of this name comes first)";
        write_standard_output(line + "\n");
    }
    return 0;
}

// The default sprite sheet, for a track without hoverpad.pcx: the game's
// open of that name, missing in the track's directory, opens it instead. A
// track's own sheet is always the one read. The page supplies its own.
void supply_default_sprite_sheet() {
#if !HOVERPAD_WEB
    std::string sheet = default_track_dir() + "/hoverpad.pcx";
    struct stat st;
    if (stat(sheet.c_str(), &st) == 0 && S_ISREG(st.st_mode)) machine_supply_file("hoverpad.pcx", sheet);
#endif
}

// A package that is refused is a wrong input (2); one that cannot be put in
// place an output that cannot be written (1).
int install(const Options& options) {
    std::string installed, error;
    std::vector<PackageFile> files;
    std::string name = package_track_name(options.install, error);
    if (name.empty() || !load_track_package(options.install, files, error))
        return run_error(error, status_command_line);
    if (!install_track(name, files, user_tracks_dir(), options.install_replace, installed, error))
        return run_error(error, status_output);
    write_standard_output("installed " + name + " in " + installed + ": hoverpad --track " + name + " plays it\n");
    return 0;
}

}   // namespace

struct PowerOn {
    static int set_up(int argc, char** argv, TrackFiles track_files, Run& run);
    static int choose_track(const std::string& argument, std::string& dir, Run& run);
    static int extras(const Options& options, const std::string& dir, Run& run);
};

namespace {

bool presses_esc(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& k : keys)
        if (k.byte == 0x01) return true;
    return false;
}

}   // namespace

void RunEnd::as_esc() const {
    if (door_) door_->end_race();
    else if (keys_) keys_->press_esc();
}

Run::Run() : hooks_(std::make_unique<FrameHooks>()) {}
Run::Run(Run&&) noexcept = default;
Run& Run::operator=(Run&&) noexcept = default;
Run::~Run() = default;

Run power_on(int argc, char** argv, TrackFiles track_files) {
    Run run;
    int status = PowerOn::set_up(argc, argv, track_files, run);
    if (run.kind_ == RunKind::ended) run.status_ = status;
    return run;
}

// --check and --map: no window and no outputs, a machine to load the track
// into, in the track's directory. Both paths count from where the user
// started (settle_run_paths).
int PowerOn::extras(const Options& options, const std::string& dir, Run& run) {
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        return run_error(dir + ": " + std::strerror(errno), status_command_line);
    if (run.shown_dir_.empty()) run.shown_dir_ = dir;
    machine_reset();
    supply_default_sprite_sheet();
    run.on_ = true;
    run.kind_ = options.check ? RunKind::check : RunKind::map;
    return 0;
}

// The directory of the track the argument names (track_dirs.h), a package
// unpacked for the run; returns a status when there is none, else 0.
int PowerOn::choose_track(const std::string& argument, std::string& dir, Run& run) {
    TrackChoice choice;
    std::string error;
    if (!find_track(argument, choice, error)) return run_error(error, status_command_line);
    if (!choice.note.empty()) std::fprintf(stderr, "hoverpad: %s\n", choice.note.c_str());
    dir = choice.dir;
    if (choice.package.empty()) return 0;
    run.unpacked_ = std::make_unique<UnpackedTrack>();
    if (!run.unpacked_->unpack(choice.package, error)) return run_error(error, status_command_line);
    dir = run.unpacked_->dir();
    run.shown_dir_ = choice.package;   // messages name the package, not where it was unpacked
    return 0;
}

// Sets the run up; returns its exit status when there is nothing to run.
int PowerOn::set_up(int argc, char** argv, TrackFiles track_files, Run& run) {
    Options& options = run.options_;
    std::string error;
    if (!parse_options(argc, argv, options, error)) return command_line_error(error);
    if (options.help) {
        // The controls as the config file binds them, the command line over it; nothing said of the file.
        Options bound;
        std::vector<std::string> unheard;
        std::string path = options.config.empty() ? user_config_path() : options.config, ignored;
        if (path.empty() || !load_config(path, false, bound, unheard, ignored) ||
            !parse_options(argc, argv, bound, ignored))
            bound = options;
        write_standard_output(usage_text());
        write_standard_output(controls_text(bound));
        return finish_standard_output(0);
    }
    if (options.version) {
        write_standard_output(std::string("hoverpad ") + HOVERPAD_VERSION + "\n");
        return finish_standard_output(0);
    }
    stop_signals_install();

    // The config file, under the command line: a window's run reads the
    // user's (writing it on the first), any run the one --config names.
    // --check, --map, --list-tracks, --pack and --install open no window and take nothing from it.
    bool window_run = !options.headless && !options.check && options.map.empty() && !options.list_tracks &&
                      options.pack.empty() && options.install.empty();
    if (!options.config.empty() || window_run) {
        std::string path = options.config.empty() ? user_config_path() : options.config;
        Options configured;
        std::vector<std::string> warnings;
        bool read = !path.empty() && load_config(path, options.config.empty(), configured, warnings, error);
        for (const std::string& w : warnings) std::fprintf(stderr, "hoverpad: %s\n", w.c_str());
        if (!read && !options.config.empty()) return run_error(error, status_command_line);
        if (!read && !path.empty()) std::fprintf(stderr, "hoverpad: %s; going on without it\n", error.c_str());
        if (read && parse_options(argc, argv, configured, error)) options = configured;
        // Written back after the run may have changed directory (--dir, a menu's track): from where it was read.
        if (read && window_run) run.config_path_ = std::filesystem::absolute(path).string();
    }

    if (!settle_run_paths(options, error)) return command_line_error(error);
    if (options.list_tracks) return finish_standard_output(list_tracks());
    if (!options.install.empty()) return finish_standard_output(install(options));
    std::string dir = options.dir;
    const std::string& track = options.check_track.empty() ? options.track : options.check_track;
    if (!track.empty())
        if (int status = choose_track(track, dir, run)) return status;
    // What the game plays here (the plan --map draws of it, the track --check
    // and --pack take): none of its files is written over.
    if (dir.empty()) dir = installed_content_dir();
    if (!options.pack.empty()) {
        // Never over a track's own files: a package has its own kind of name.
        if (options.pack.size() < 10 || options.pack.compare(options.pack.size() - 9, 9, ".hoverpad") != 0)
            return command_line_error("--pack writes NAME.hoverpad, not '" + options.pack + "'");
        if (!write_track_package(dir.empty() ? "." : dir, "", options.pack, error)) return run_error(error, 1);
        const std::string& packed = !run.shown_dir_.empty() ? run.shown_dir_ : dir.empty() ? options.start_dir : dir;
        write_standard_output("packed " + packed + " into " + options.pack + "\n");
        return finish_standard_output(0);
    }
    if (options.check) return extras(options, dir, run);
    if (!outputs_clear_of_track(options, track_files(dir), error)) return command_line_error(error);
    if (!options.map.empty()) return extras(options, dir, run);

    std::vector<KeyEvent> keys;
    if (!options.keys.empty() && !read_key_script(options.keys, keys, error))
        return run_error(error, status_command_line);
    const bool menu = options.menu && !options.devices;
    if (menu && options.frames != 0)
        return command_line_error("--menu runs until Quit is chosen: it takes no --frames (--no-menu for one run)");
    if (menu && options.headless && options.keys.empty())
        return command_line_error("--headless --menu needs --keys: a script that drives the menu");
    if (!menu && options.headless && options.frames == 0 && !presses_esc(keys))
        return command_line_error("--headless needs --frames N, or --keys with a script that presses Esc");

    auto out = std::make_unique<Outputs>(run.hooks_.get());
    if ((!options.dump.empty() && !out->dump_to(options.dump, options.dump_replace, options.dump_level, error)) ||
        (!options.trace.empty() && !out->trace_to(options.trace, error)) ||
        (!options.record.empty() && !out->record_to(options.record, error)))
        return run_error(error, stop_signal_caught() ? 128 + stop_signal_caught() : status_output);

    std::unique_ptr<Host> host;
#if HOVERPAD_WEB
    host = make_web_host(options, *run.hooks_);
#else
    if (options.headless) {
        host = std::make_unique<HeadlessHost>(options.timedemo);
    } else {
#if HOVERPAD_WINDOW
        host = make_sdl_host(options, *run.hooks_, error);
#else
        error =
            "cannot open a window: this hoverpad was built without one (HOVERPAD_WINDOW=OFF); "
            "use --headless";
#endif
        if (!host) {
            std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
            return 1;
        }
    }
#endif
    // The game reads its files from the current directory: the one given, or
    // for an installed game started where there is no track, its own share/ (above).
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        return run_error(dir + ": " + std::strerror(errno), status_command_line);

    run.outputs_ = std::move(out);
    Outputs* outputs = run.outputs_.get();
    if (!options.submit.empty()) outputs->keep_demo();
    on_host_lost([outputs] { outputs->cut_short(); });
    WindowSettings* window = dynamic_cast<WindowSettings*>(host.get());
    run.window_ = window;
    auto scripted_host = std::make_unique<ScriptedHost>(std::move(host), ScriptedKeys(std::move(keys), options.frames));
    run.keys_ = &scripted_host->keys();
    host = std::move(scripted_host);
    if (menu) {
        // The machine is switched on for each race (start_race).
        on_host_lost(nullptr);
        run.door_ = std::make_unique<FrontDoorHost>(std::move(host), run.keys_, window, options.headless);
        run.kind_ = RunKind::menu;
        return 0;
    }
    machine_reset(std::make_unique<RecordingHost>(std::move(host), *run.outputs_, *run.hooks_));
    supply_default_sprite_sheet();
    run.on_ = true;
    run.kind_ = options.devices ? RunKind::devices_demo : RunKind::game;
    return 0;
}

bool Run::start_race(const Options& options, const std::string& dir, std::string& error) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        error = dir + ": " + std::strerror(errno);
        return false;
    }
    hooks_->clear();
    options_ = options;
    if (!outputs_) {
        auto out = std::make_unique<Outputs>(hooks_.get());
        // --dump's folder was checked as the session began (settle_run_paths):
        // frames found now are an earlier race's of this session.
        if ((!options.dump.empty() && !out->dump_to(options.dump, true, options.dump_level, error)) ||
            (!options.trace.empty() && !out->trace_to(options.trace, error)) ||
            (!options.record.empty() && !out->record_to(options.record, error)))
            return false;
        outputs_ = std::move(out);
    }
    Outputs* outputs = outputs_.get();
    on_host_lost([outputs] { outputs->cut_short(); });
    door_->race_starting(KeyBindings(options), options.laps > 0);
    hooks_->set_top(door_->overlay());
    machine_reset(std::make_unique<RecordingHost>(std::make_unique<ForwardingHost>(static_cast<Host&>(*door_)),
                                                  *outputs_, *hooks_));
    on_ = true;
    return true;
}

int Run::end_race(int status) {
    Outputs* outputs = outputs_.get();
    on_host_lost([outputs] {
        if (outputs) outputs->close();
    });
    if (on_) status = machine_power_off(status);
    on_host_lost(nullptr);
    on_ = false;
    if (outputs_ && !outputs_->close() && status == 0) status = status_output;
    outputs_.reset();
    hooks_->clear();
    door_->race_over();
    return status;
}

int Run::track_not_loaded() const {
    // The page has no command line to choose another track with.
#if !HOVERPAD_WEB
    console_end_line();   // the game's message has no line end of its own
    char cwd[4096];
    std::string here = !shown_dir_.empty() ? shown_dir_ : getcwd(cwd, sizeof cwd) ? cwd : ".";
    struct stat st;
    if (stat("track", &st) != 0)
        std::fprintf(stderr,
                     "hoverpad: there is no track in %s: start hoverpad where a 'track' file is, or choose "
                     "one with --track NAME (--list-tracks shows them) or --dir DIR\n",
                     here.c_str());
    else
        std::fprintf(stderr, "hoverpad: the track in %s did not load; hoverpad --check %s%s says what is wrong\n",
                     here.c_str(), here.c_str(), options_.vanilla_limits ? " --vanilla-limits" : "");
#endif
    return 1;
}

void Run::set_front_door_sounds(FrontDoorSounds* sounds) {
    if (door_) door_->set_sounds(sounds);
}

void Run::keep_window_state() {
    if (!window_ || config_path_.empty()) return;
    bool full = false;
    std::string size;
    window_->window_state(full, size);
    Options kept = options_;
    std::set<std::string> names;
    if (full != options_.fullscreen) kept.fullscreen = full, names.insert("fullscreen");
    if (!size.empty() && size != options_.window_size) kept.window_size = size, names.insert("window-size");
    std::string error;
    if (!names.empty() && !save_config_entries(config_path_, kept, names, error))
        std::fprintf(stderr, "hoverpad: %s; the window's size is not kept\n", error.c_str());
}

std::string Run::demo_text() const { return outputs_ ? outputs_->demo_text() : std::string(); }

int Run::power_off(int status) {
    keep_window_state();
    window_ = nullptr;
    // The game ended its own way: a display lost while the host finishes leaves the files as they are.
    Outputs* outputs = outputs_.get();
    on_host_lost([outputs] {
        if (outputs) outputs->close();
    });
    if (on_) status = machine_power_off(status);
    on_host_lost(nullptr);
    on_ = false;
    door_.reset();
    keys_ = nullptr;
    if (outputs_ && !outputs_->close() && status == 0) status = status_output;
    if (int signal_number = stop_signal_caught()) status = 128 + signal_number;
    outputs_.reset();
    unpacked_.reset();   // a package's track, unpacked for this run
    hooks_ = std::make_unique<FrameHooks>();
    // What the game and --timedemo printed is an output too: a full disk
    // under a redirected standard output is said, not lost quietly.
    status = finish_standard_output(status);
#if HOVERPAD_WEB
    // In the browser, main's return runs on a stack the waits unwound and
    // rewound, and its value is lost there: the status leaves by exit().
    std::exit(status);
#endif
    return status;
}
