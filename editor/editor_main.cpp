// The track editor's WebAssembly (hoverpad-editor.js and .wasm): the
// editor's steps (extras/editor_commands.h) on the track the page writes
// into the file system, the game's view of it and the pictures of its
// textures. The machine is switched on as for --check, once, at the first
// call. The page is platform/host/web/editor/.
#include <emscripten.h>

#include <unistd.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extras/editor_commands.h"
#include "extras/track_files.h"
#include "platform/host/run/power.h"

// The content kit's generators name themselves in their failures; the
// centre line's code the editor lays circuits with never fails so.
const char* const generator_name = "hoverpad-editor";

namespace {

EditorCommands& editor() {
    static Run run = [] {
        char name[] = "hoverpad-editor", check[] = "--check";
        char* argv[] = {name, check, nullptr};
        return power_on(2, argv, track_files);
    }();
    static EditorCommands commands;
    return commands;
}

std::string answer;
std::vector<std::uint8_t> picture;

}   // namespace

// One step in the folder dir (made current), as a line of words; the state
// after it as JSON, until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* editor_command(const char* dir, const char* line) {
    EditorCommands& commands = editor();
    if (chdir(dir) != 0) {
        answer = "{\"ok\":false,\"error\":" + json_string(std::string(dir) + ": no such folder") + "}";
        return answer.c_str();
    }
    answer = commands.run(line);
    return answer.c_str();
}

// The game's frame from (x, y) facing heading: 320 x 200 RGBA.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* editor_view(double x, double y, double heading) {
    return editor().session().view(x, y, heading).data();
}

// Texture i as RGBA, its size in the state's JSON; null when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* editor_texture(int i) {
    int width, height;
    picture = editor().session().texture_rgba(i, width, height);
    return picture.empty() ? nullptr : picture.data();
}

// The track file as the editor last wrote it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* editor_text() { return editor().session().text().c_str(); }

// A preview of the rectangle of picture name in the folder dir: its size, or
// why there is none, as JSON; the pixels (RGBA) then by editor_picture_pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* editor_picture(const char* dir, const char* name, int xa, int ya, int xb,
                                                           int yb) {
    EditorCommands& commands = editor();
    std::string why;
    int width = 0, height = 0;
    const long corner[4] = {xa, ya, xb, yb};
    if (chdir(dir) != 0) why = std::string(dir) + ": no such folder";
    else picture = commands.session().picture_rgba(name, corner, width, height, why);
    answer = "{\"ok\":" + std::string(why.empty() ? "true" : "false") + ",\"error\":" + json_string(why) +
             ",\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "}";
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* editor_picture_pixels() {
    return picture.empty() ? nullptr : picture.data();
}
