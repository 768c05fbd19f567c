/*
 * Holds the track being edited and brings file, game and findings into line after each step. edit
 * works on a copy, and once that makes a valid text it records the old track and calls refresh;
 * undo and redo go straight from the history to refresh. refresh writes the file, frees the last
 * load, runs the game's start-up on the file and rebuilds the palette, colours, gate and findings.
 * The picture functions then draw on what that load left, through dac_. A track refused by open
 * skips all this and is held unloaded until a step succeeds.
 */
#include "extras/editor_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "assets/pcx.h"
#include "assets/track.h"
#include "assets/track_reader.h"
#include "display/palette.h"
#include "display/video.h"
#include "game/camera.h"
#include "platform/host/files/atomic_file.h"
#include "platform/host/present/dac_pixels.h"

EditorSession::~EditorSession() { release(); }

void EditorSession::release() {
    // blocks_ tells whether a start-up has run since the last release, so a second call frees
    // nothing twice.
    if (blocks_) release_loaded_blocks(&game_);
    blocks_ = false;
    loaded_ = false;
    game_ = Game{};
}

bool EditorSession::open(std::string& error) {
    EditorTrack read;
    std::vector<std::string> refusals;
    std::string text;
    if (read_editor_track("track", "track", read, error, &refusals) && editor_track_text(read, text, error)) {
        track_ = read;
        history_ = EditorHistory{};
        // refresh also writes, so opening a good track rewrites its file in the editor's own form
        // of the numbers.
        return refresh(error);
    }
    // Refused: what could be read is held for its repair, the file left as
    // it is until the first step writes the track as held; the findings are
    // the refusals, then what the check says of the file.
    if (refusals.empty()) refusals.push_back(error);
    release();
    track_ = read;
    history_ = EditorHistory{};
    // The file as it is, for a save: nothing of it lost while it is mended.
    text_.clear();
    if (std::FILE* f = std::fopen("track", "rb")) {
        char block[4096];
        // Reading stops once 16 MiB are held, which bounds the memory a huge file can take.
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0 && text_.size() < (16u << 20);)
            text_.append(block, n);
        std::fclose(f);
    }
    colours_.clear();
    gate_ = StartGate{};
    findings_.clear();
    for (const std::string& r : refusals) {
        std::size_t colon = r.find(':'), next = r.find(": ", colon + 1);
        long line = colon == std::string::npos ? 0 : std::strtol(r.c_str() + colon + 1, nullptr, 10);
        std::string what = next == std::string::npos ? r : r.substr(next + 2);
        EditorFinding refused;
        refused.finding.file = "track";
        refused.finding.line = line;
        refused.finding.error = true;
        refused.finding.text = what + ": the game refuses the track until this is mended";
        refused.wall = wall_on_line(track_, line);
        findings_.push_back(std::move(refused));
    }
    repairing_ = true;
    return false;
}

bool EditorSession::edit(const std::function<bool(EditorTrack&)>& step, const std::string& key, std::string& error) {
    // A step may alter its track and still return false; only the copy suffers.
    EditorTrack next = track_;
    if (!step(next)) {
        error = "that cannot be done to this track";
        return false;
    }
    std::string text;
    // Tested before record, so a track the game could not read back never enters the history.
    if (!editor_track_text(next, text, error)) return false;
    history_.record(track_, key);
    track_ = std::move(next);
    return refresh(error);
}

// With nothing to undo the && stops short of refresh: the file is not written and error stays as
// it was.
bool EditorSession::undo(std::string& error) { return history_.undo(track_) && refresh(error); }
bool EditorSession::redo(std::string& error) { return history_.redo(track_) && refresh(error); }

bool EditorSession::refresh(std::string& error) {
    if (!editor_track_text(track_, text_, error)) return false;
    repairing_ = false;
    AtomicFile file;
    if (!file.open("track", error)) return false;
    if (std::fwrite(text_.data(), 1, text_.size(), file.stream()) != text_.size()) {
        file.discard();
        error = "track: cannot be written";
        return false;
    }
    // The commit has to come before the start-up, which reads the track from the file.
    if (!file.commit(error)) return false;

    // The game's own start-up on the file just written; the check after it.
    release();
    // Set before the outcome is known, so that the next release also clears up after a start-up
    // that failed.
    blocks_ = true;
    Set_Video_Mode(0x13);   // as the game starts: the palette its pictures are matched to
    loaded_ = start_up_loading(&game_) != 0;
    colours_.clear();
    gate_ = StartGate{};
    // Taken after the start-up, so dac_ holds the palette as the load left it.
    for (int i = 0; i < 256; ++i) {
        Colour c;
        Get_Palette_Register(static_cast<std::int16_t>(i), &c);
        dac_[i][0] = widen_dac_component(c.red);
        dac_[i][1] = widen_dac_component(c.green);
        dac_[i][2] = widen_dac_component(c.blue);
    }
    if (loaded_) {
        for (int i = 0; i < num_textures; ++i) colours_.push_back(mean_texture_colour(game_.textures[i]));
        gate_ = start_gate(game_.walls, num_walls);
    }

    findings_.clear();
    for (const TrackFinding& f : track_findings()) {
        EditorFinding e{f, -1, {}};
        // A finding about the track file is traced by its line to a wall or a texture. One about
        // another file concerns a picture, and names every texture cut from it.
        if (f.file == "track") {
            e.wall = wall_on_line(track_, f.line);
            int t = texture_on_line(track_, f.line);
            if (t >= 0) e.textures.push_back(t);
        } else {
            for (std::size_t t = 0; t < track_.textures.size(); ++t)
                if (track_.textures[t].picture == f.file) e.textures.push_back(static_cast<int>(t));
        }
        findings_.push_back(std::move(e));
    }
    return true;
}

const std::vector<std::uint8_t>& EditorSession::view(double x, double y, double heading) {
    size_wide_view(&wide_, 1, 0);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 by the addition.
    double h = std::fmod(heading, 360.0);
    if (h < 0) h += 360.0;
    // Catches a heading that is not finite, for which fmod gives NaN, and a tiny negative one that
    // the addition rounds up to 360 itself.
    if (!(h >= 0.0 && h < 360.0)) h = 0.0;
    const Player player{x, y, 0.0, h, 0.0};
    if (loaded_) {
        draw_wide_view(&wide_, &game_, player);
    } else {
        // The pixels are palette indices, row after row, so the first half of the buffer is the
        // upper half of the view.
        std::memset(wide_.pixels.data(), sky_colour, wide_.pixels.size() / 2);
        std::memset(wide_.pixels.data() + wide_.pixels.size() / 2, ground_colour, wide_.pixels.size() / 2);
    }
    rgba_.resize(wide_.pixels.size() * 4);
    to_rgba(wide_.pixels.data(), wide_.pixels.size(), rgba_.data());
    return rgba_;
}

void EditorSession::to_rgba(const std::uint8_t* indices, std::size_t count, std::uint8_t* out) const {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* c = dac_[indices[i]];
        out[4 * i] = c[0], out[4 * i + 1] = c[1], out[4 * i + 2] = c[2], out[4 * i + 3] = 255;
    }
}

std::vector<std::uint8_t> EditorSession::texture_rgba(int i, int& width, int& height) const {
    width = height = 0;
    if (!loaded_ || i < 0 || i >= num_textures) return {};
    const Texture& t = game_.textures[i];
    width = t.width;
    height = t.height;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    to_rgba(t.pixels, static_cast<std::size_t>(width) * height, out.data());
    return out;
}

std::vector<std::uint8_t> EditorSession::picture_rgba(const std::string& name, const long corner[4], int& width,
                                                      int& height, std::string& why) {
    width = height = 0;
    // Keeps the name to a file in the current directory and to one word, as a texture line needs.
    if (name.empty() || name[0] == '.' || name.find_first_of("/ \t\n") != std::string::npos) {
        why = "'" + name + "' is not a picture beside the track";
        return {};
    }
    std::int16_t xa, ya, xb, yb;
    TrackRefusal refused;
    if (rectangle_refused(corner, xa, ya, xb, yb, refused)) {
        why = "the rectangle (" + std::to_string(corner[0]) + ", " + std::to_string(corner[1]) + ") to (" +
              std::to_string(corner[2]) + ", " + std::to_string(corner[3]) +
              ") is not inside the picture: x runs from 0 to 319 and y from 0 to 199";
        return {};
    }
    struct stat st;
    // A directory has a name too, so being there is not enough.
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = name + ": there is no such picture beside the track; open it with the track";
        return {};
    }
    // The loader's own decoding, remapped to the palette, on the frame it
    // cuts textures from; the frame is put back as it was.
    std::vector<std::uint8_t> kept(double_buffer, double_buffer + 64000);
    bool read = PCX_LoadandShow(name.c_str(), 2) != 0;
    std::vector<std::uint8_t> frame(double_buffer, double_buffer + 64000);
    // Put back before read is tested, so a picture that fails leaves the frame as it was too. The
    // cut below works on the copy.
    std::copy(kept.begin(), kept.end(), double_buffer);
    if (!read) {
        why = name + ": the game cannot read this picture";
        return {};
    }
    // Both corners belong to the rectangle: x from 10 to 41 is 32 pixels wide.
    width = xb - xa + 1;
    height = yb - ya + 1;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    // Cut row by row, since a row of the frame is 320 wide and one of out only width. With xa 10
    // and ya 2 the first row starts at index 650.
    for (int r = 0; r < height; ++r)
        to_rgba(&frame[(ya + r) * 320 + xa], width, &out[4 * static_cast<std::size_t>(r) * width]);
    return out;
}
