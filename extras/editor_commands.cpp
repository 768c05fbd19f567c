/*
 * Carries out the editor's steps, each a line of words, on session_ and answers with the whole
 * state as JSON. run picks the branch by the first word, reads the others through Words, and hands
 * a change to session_.edit as a function on the track only when the words fit exactly. A drag
 * spans several calls: "drag" stores the wall ends in dragged_, "move" shifts them, and "end" or
 * another editing step lets them go. Before a track has been opened, or is held for repair, the
 * other steps are refused.
 */
#include "extras/editor_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "extras/editor_circuit.h"

namespace {

// The words of line; numbers read whole or not at all.
struct Words {
    std::vector<std::string> words;
    // Starts behind the verb. The readers below share this position, so they must be called in the
    // order of the words.
    std::size_t next = 1;
    bool bad = false;

    explicit Words(const std::string& line) {
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
    }
    const std::string& verb() const {
        static const std::string none;
        return words.empty() ? none : words[0];
    }
    // Running out of words only sets bad, so a branch can read all its values first and check
    // all_read once, before it uses them.
    std::string word() {
        if (next >= words.size()) {
            bad = true;
            return "";
        }
        return words[next++];
    }
    double number() {
        std::string w = word();
        char* end = nullptr;
        double v = std::strtod(w.c_str(), &end);
        // Text left over, as in "12x", is refused, and so are "inf", "nan" and a number too large
        // for a double, such as 1e999.
        if (w.empty() || *end != '\0' || !std::isfinite(v)) bad = true;
        return v;
    }
    long whole() {
        std::string w = word();
        char* end = nullptr;
        long v = std::strtol(w.c_str(), &end, 10);
        // "3.5" is bad here, since strtol stops at the point.
        if (w.empty() || *end != '\0') bad = true;
        return v;
    }
    // Also refuses words too many: "split 3 4" ends with next at 2 of 3.
    bool all_read() const { return !bad && next == words.size(); }
};

std::string hex_colour(const TextureRgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

}   // namespace

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", c);
            out += e;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string EditorCommands::run(const std::string& line) {
    Words in(line);
    const std::string verb = in.verb();
    std::string error;
    int selected = -1;
    // Captures by reference, so it reports error and selected as they stand when it is called. In
    // done(session_.edit(...)) the edit runs first and its message is already there.
    auto done = [&](bool ok) { return state(ok, error, selected); };
    auto usage = [&]() {
        error = "not a step the editor knows: " + line;
        return done(false);
    };

    if (verb == "open") {
        if (!in.all_read()) return usage();
        dragged_.clear();
        // A track the game refuses leaves the one open before as it was.
        bool ok = session_.open(error);
        // Once set it stays set, since a failed open later leaves the earlier track in place. A
        // refused track that is under repair counts as open too.
        opened_ = opened_ || ok || session_.repairing();
        return done(ok);
    }
    if (!opened_) {
        error = "no track is open";
        return done(false);
    }
    // Answered before dragged_ is touched, so asking for the state does not break off a drag.
    if (verb == "state") return in.all_read() ? done(true) : usage();
    if (verb == "undo" || verb == "redo") {
        if (!in.all_read()) return usage();
        dragged_.clear();
        bool ok = verb == "undo" ? session_.undo(error) : session_.redo(error);
        // Fills in a message only where the session gave none.
        if (!ok && error.empty()) error = "nothing to " + verb;
        return done(ok);
    }
    if (verb == "drag") {
        int k = static_cast<int>(in.whole()), end = static_cast<int>(in.whole());
        bool joint = in.whole() != 0;
        if (!in.all_read()) return usage();
        dragged_ = ends_at(session_.track(), k, end, joint);
        // The number goes into the label "move" hands to edit: the moves of one drag share a
        // label, and the next drag has another.
        ++drags_;
        session_.end_drag();
        // Walls count from 0 in the steps but from 1 in the message: k = 0 reads "wall 1".
        if (dragged_.empty()) error = "wall " + std::to_string(k + 1) + " has no such end";
        selected = k;
        return done(!dragged_.empty());
    }
    if (verb == "move") {
        // Braces evaluate left to right, so x is read before y; function arguments would not
        // promise that order.
        PlanPoint p{in.number(), in.number()};
        double grid = in.number(), reach = in.number();
        if (!in.all_read()) return usage();
        if (dragged_.empty()) {
            error = "no end is being dragged";
            return done(false);
        }
        PlanPoint to = snap_point(session_.track(), p, grid, reach, dragged_);
        const std::vector<WallEnd> ends = dragged_;
        selected = ends[0].wall;
        return done(session_.edit([&](EditorTrack& t) { return move_ends(t, ends, to); },
                                  "drag " + std::to_string(drags_), error));
    }
    if (verb == "end") {
        if (!in.all_read()) return usage();
        // Taken before the clear, so the answer still selects the wall that was dragged.
        if (!dragged_.empty()) selected = dragged_[0].wall;
        dragged_.clear();
        session_.end_drag();
        return done(true);
    }
    // Reached by every verb not handled above, even an unknown one, so a drag never outlasts such
    // a step.
    dragged_.clear();
    session_.end_drag();
    if (verb == "add") {
        PlanPoint a{in.number(), in.number()}, b{in.number(), in.number()};
        int tex = static_cast<int>(in.whole());
        double grid = in.number(), reach = in.number();
        if (!in.all_read()) return usage();
        a = snap_point(session_.track(), a, grid, reach, {});
        b = snap_point(session_.track(), b, grid, reach, {});
        // Compared after snapping, so two separate clicks that land on one point are refused as
        // well.
        if (a.x == b.x && a.y == b.y) {
            error = "a wall needs two different ends";
            return done(false);
        }
        // The count before the edit is the index of a wall put at the end: with 12 walls, the new
        // one is 12. A failed edit sets it back to -1.
        selected = static_cast<int>(session_.track().walls.size());
        bool ok = session_.edit([&](EditorTrack& t) { return add_wall(t, {a.x, a.y, b.x, b.y, tex}); }, "", error);
        if (!ok) selected = -1;
        return done(ok);
    }
    if (verb == "split" || verb == "delete") {
        int k = static_cast<int>(in.whole());
        if (!in.all_read()) return usage();
        // Nothing is selected afterwards, as k would no longer name the deleted wall.
        if (verb == "delete") return done(session_.edit([&](EditorTrack& t) { return delete_wall(t, k); }, "", error));
        selected = k;
        return done(session_.edit(
            [&](EditorTrack& t) {
                // Checked here because the wall is read before split_wall is called.
                if (k < 0 || k >= static_cast<int>(t.walls.size())) return false;
                const EditorWall& w = t.walls[k];
                // Each end is halved before adding, so the sum of two huge coordinates cannot
                // overflow. Ends at 1 and 4 give 0.5 + 2 = 2.5.
                return split_wall(t, k, decimal_point({w.x1 * 0.5 + w.x2 * 0.5, w.y1 * 0.5 + w.y2 * 0.5}));
            },
            "", error));
    }
    if (verb == "texture") {
        int k = static_cast<int>(in.whole()), tex = static_cast<int>(in.whole());
        if (!in.all_read()) return usage();
        selected = k;
        return done(session_.edit([&](EditorTrack& t) { return set_wall_texture(t, k, tex); }, "", error));
    }
    if (verb == "circuit") {
        double width = in.number(), radius = in.number();
        int left = static_cast<int>(in.whole()), right = static_cast<int>(in.whole());
        // Points are read in pairs up to the last word. An odd number of coordinates sets bad, and
        // anything beyond 1000 points stays unread, so all_read refuses both.
        std::vector<PlanPoint> points;
        while (in.next < in.words.size() && points.size() < 1000) points.push_back({in.number(), in.number()});
        if (!in.all_read()) return usage();
        // Stored even if the edit then fails, so the state shows the text whose line numbers the
        // error message names.
        centre_line_ = circuit_centre_line(session_.track(), width, radius, left, right, points);
        std::string why;
        bool ok =
            session_.edit([&](EditorTrack& t) { return lay_circuit(t, centre_line_, left, right, why); }, "", error);
        // The reason from lay_circuit takes precedence over what edit put in error.
        if (!ok && !why.empty()) error = why;
        return done(ok);
    }
    if (verb == "newtexture") {
        // The picture's name is a single word, so it cannot contain spaces.
        EditorTexture t{in.word(), {}};
        for (long& c : t.corner) c = in.whole();
        if (!in.all_read()) return usage();
        return done(session_.edit([&](EditorTrack& track) { return add_texture(track, t); }, "", error));
    }
    return usage();
}

// Builds the answer to every step, failed ones included, from the session as it is now, so the
// page can redraw from it alone. Walls and textures keep the track's order, and a wall's place in
// the list is the index that "drag", "split" and the others take.
std::string EditorCommands::state(bool ok, const std::string& error, int selected) {
    const EditorTrack& t = session_.track();
    std::string j = "{\"ok\":" + std::string(ok ? "true" : "false") + ",\"error\":" + json_string(error);
    j += ",\"walls\":[";
    for (std::size_t k = 0; k < t.walls.size(); ++k) {
        const EditorWall& w = t.walls[k];
        if (k) j += ',';
        j += '[' + shortest_number(w.x1) + ',' + shortest_number(w.y1) + ',' + shortest_number(w.x2) + ',' +
             shortest_number(w.y2) + ',' + std::to_string(w.tex) + ']';
    }
    j += "],\"textures\":[";
    for (std::size_t i = 0; i < t.textures.size(); ++i) {
        const EditorTexture& x = t.textures[i];
        // The loader's size: the corners in either order, both included.
        long width = std::labs(x.corner[2] - x.corner[0]) + 1, height = std::labs(x.corner[3] - x.corner[1]) + 1;
        if (i) j += ',';
        j += "{\"picture\":" + json_string(x.picture) + ",\"corners\":[" + std::to_string(x.corner[0]) + ',' +
             std::to_string(x.corner[1]) + ',' + std::to_string(x.corner[2]) + ',' + std::to_string(x.corner[3]) +
             "],\"colour\":" +
             json_string(i < session_.colours().size() ? hex_colour(session_.colours()[i]) : "#808080") +
             ",\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + '}';
    }
    j += "],\"loaded\":" + std::string(session_.loaded() ? "true" : "false");
    j += ",\"refused\":" + std::string(session_.repairing() ? "true" : "false");
    j += ",\"gate\":";
    // The gate is read only when a track is loaded; otherwise the page gets null.
    if (session_.loaded())
        j += '[' + shortest_number(session_.gate().left) + ',' + shortest_number(session_.gate().right) + ']';
    else j += "null";
    j += ",\"findings\":[";
    for (std::size_t i = 0; i < session_.findings().size(); ++i) {
        const EditorFinding& f = session_.findings()[i];
        if (i) j += ',';
        j += "{\"file\":" + json_string(f.finding.file) + ",\"line\":" + std::to_string(f.finding.line) +
             ",\"error\":" + (f.finding.error ? "true" : "false") + ",\"text\":" + json_string(f.finding.text) +
             ",\"wall\":" + std::to_string(f.wall) + ",\"textures\":[";
        for (std::size_t n = 0; n < f.textures.size(); ++n) j += (n ? "," : "") + std::to_string(f.textures[n]);
        j += "]}";
    }
    j += "],\"undo\":" + std::to_string(session_.history().undo_steps()) +
         ",\"redo\":" + std::to_string(session_.history().redo_steps()) + ",\"selected\":" + std::to_string(selected);
    // Left out until a circuit has been tried, so a reader must treat this field as optional.
    if (!centre_line_.empty()) j += ",\"centre_line\":" + json_string(centre_line_);
    return j + "}";
}
