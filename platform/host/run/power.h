// Switching the emulated PC on and off around the game. power_on reads the
// command line (and the config file), makes the host chain for the machine
// and returns the run it set up as a value: its options, its outputs, the
// frame hooks the extras add to, and a handle to end it. The game's own
// code never sees any of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/present/frame_hook.h"
#include "platform/host/run/options.h"

// track_files lists the files the game reads to play the track in a
// directory (the extras read tracks, the hosts do not): an output naming one
// of them is refused before anything is written.
using TrackFiles = std::vector<std::string> (*)(const std::string& dir);

class FrontDoorHost;
class WindowSettings;
class FrontDoorSounds;
class Outputs;
class ScriptedKeys;
class UnpackedTrack;

// What power_on set up the machine for.
enum class RunKind {
    ended,   // nothing to run: --help, --version, --list-tracks, --pack, --install, or an error (status())
    game,   // the game, on the host chain the machine holds
    devices_demo,   // --devices
    check,   // --check: the track in the current directory
    map,   // --map: the plan of the track in the current directory
    menu,   // --menu: the front door (platform/host/menu), races started from it
};

// Ends the run as Esc would, whatever the host: Esc goes in at the next
// service point, so the frame being made is the last (for an extra such as
// --laps); in a race started from the menu, the front door sends it, past
// its pause menu. A handle does nothing when the run has no scripted keys.
class RunEnd {
public:
    RunEnd() = default;
    explicit RunEnd(ScriptedKeys* keys, FrontDoorHost* door = nullptr) : keys_(keys), door_(door) {}
    void as_esc() const;

private:
    ScriptedKeys* keys_ = nullptr;
    FrontDoorHost* door_ = nullptr;
};

class Run {
public:
    Run();
    Run(Run&&) noexcept;
    Run& operator=(Run&&) noexcept;
    ~Run();

    RunKind kind() const { return kind_; }
    // The exit status when kind() is ended.
    int status() const { return status_; }
    const Options& options() const { return options_; }

    // How to name the track's directory in messages ("" for the directory
    // started in; a package's file for a package): --check's and --map's,
    // and the game's when its track did not load.
    const std::string& shown_dir() const { return shown_dir_; }

    // What the hosts ask for the picture; the extras add to it before the game starts.
    FrameHooks& hooks() { return *hooks_; }
    RunEnd end() const { return RunEnd(keys_, door_.get()); }

    // --menu: the front door, which holds the hosts between races (the
    // machine is off then); each race is the machine switched on afresh
    // with these options in this directory, its outputs (--dump, --trace,
    // --record) made again, its hooks empty for the extras to add to;
    // end_race switches it off and returns the race's exit status.
    FrontDoorHost& front_door() { return *door_; }
    // --menu: where the front door's cues and pauses are heard (null: nowhere).
    void set_front_door_sounds(FrontDoorSounds* sounds);
    bool start_race(const Options& options, const std::string& dir, std::string& error);
    int end_race(int status);
    // The config file a window's run read ("" for none): the menu's choices go there.
    const std::string& config_path() const { return config_path_; }

    // With --submit, the keyboard bytes the game received so far, as the demo
    // --record writes (before power_off; "" otherwise).
    std::string demo_text() const;

    // The game could not load its track (its own message is on standard
    // output and on the screen): says on standard error which directory it
    // was and what to do, and returns the exit status for it, 1.
    int track_not_loaded() const;

    // The game is over with this exit status: the host finishes (a window
    // left in the graphics mode keeps its picture until a key), files are
    // closed, the hooks let go. Returns the exit status for the process.
    int power_off(int status);

private:
    friend struct PowerOn;   // power_on's own steps
    friend Run power_on(int argc, char** argv, TrackFiles track_files);

    RunKind kind_ = RunKind::ended;
    int status_ = 0;
    Options options_;
    std::string shown_dir_;
    std::unique_ptr<FrameHooks> hooks_;
    std::unique_ptr<Outputs> outputs_;
    std::unique_ptr<UnpackedTrack> unpacked_;   // --track FILE.hoverpad: its track, for the run
    ScriptedKeys* keys_ = nullptr;   // in the host chain, which the machine (or the front door) holds
    bool on_ = false;   // the machine was switched on for this run
    std::unique_ptr<FrontDoorHost> door_;
    std::string config_path_;
    WindowSettings* window_ = nullptr;   // the window's, in the host chain
    // The window's fullscreen state and size, when the player changed them, into the config file.
    void keep_window_state();
};

Run power_on(int argc, char** argv, TrackFiles track_files);
