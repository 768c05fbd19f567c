// The editor's live track: the track in the current directory, every step
// of the maker's written back to its file and loaded again by the game's
// own start-up, so that what the editor shows is what the game plays: the
// walls as the loader read them, each texture's colour through the palette
// as loaded, the start gate, the check's findings (each with the wall or
// textures it is about) and the game's own view from any place and heading
// on the plan. The machine must be on (power_on) and the current directory
// the track's; nothing but its file `track` is written there.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extras/editor_history.h"
#include "extras/editor_track.h"
#include "extras/laps.h"
#include "extras/texture_colour.h"
#include "extras/track_check.h"
#include "extras/wide_view.h"
#include "game/game.h"

struct EditorFinding {
    TrackFinding finding;
    int wall = -1;   // the wall its line holds, or -1
    std::vector<int> textures;   // the textures of its line, or cut from its picture
};

class EditorSession {
public:
    EditorSession() = default;
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Reads the track as the game does and loads it; false with the
    // loader's message when the game refuses it: then what could be read is
    // held for repair (repairing(), the refusals as findings, nothing
    // loaded), the file left as it is until a step writes the track as held.
    bool open(std::string& error);
    bool repairing() const { return repairing_; }

    // A step: step changes a copy of the track (false: it cannot), the
    // result must be a file the game reads back as it is; then it is kept,
    // written and loaded. key: moves of one drag share a key and an undo.
    bool edit(const std::function<bool(EditorTrack&)>& step, const std::string& key, std::string& error);
    bool undo(std::string& error);
    bool redo(std::string& error);
    void end_drag() { history_.close_step(); }

    const EditorTrack& track() const { return track_; }
    const EditorHistory& history() const { return history_; }
    const std::string& text() const { return text_; }
    // What the last load made of the file: whether the game loads it, the
    // colours, the gate (with a loaded track) and the findings.
    bool loaded() const { return loaded_; }
    const std::vector<TextureRgb>& colours() const { return colours_; }
    const StartGate& gate() const { return gate_; }
    const std::vector<EditorFinding>& findings() const { return findings_; }

    // The game's frame with the hoverpad at (x, y) facing heading (degrees),
    // standing: 320 x 200 RGBA. Sky and ground alone when nothing is loaded.
    const std::vector<std::uint8_t>& view(double x, double y, double heading);
    // Texture i's pixels as RGBA (width x height, from the loaded track), or
    // nothing.
    std::vector<std::uint8_t> texture_rgba(int i, int& width, int& height) const;

    // The rectangle (the corners in either order, both included) of the
    // picture name beside the track as the loader would cut it, RGBA
    // through the game's palette; empty, with why, when the name is not a
    // plain file name, the picture cannot be read or the rectangle is not
    // inside its 320 x 200.
    std::vector<std::uint8_t> picture_rgba(const std::string& name, const long corner[4], int& width, int& height,
                                           std::string& why);

private:
    bool refresh(std::string& error);
    void release();

    EditorTrack track_;
    EditorHistory history_;
    std::string text_;
    Game game_{};
    bool loaded_ = false, blocks_ = false, repairing_ = false;
    std::vector<TextureRgb> colours_;
    StartGate gate_{};
    std::vector<EditorFinding> findings_;
    std::uint8_t dac_[256][3]{};
    // count palette indices as RGBA through dac_.
    void to_rgba(const std::uint8_t* indices, std::size_t count, std::uint8_t* out) const;
    WideView wide_;
    std::vector<std::uint8_t> rgba_;
};
