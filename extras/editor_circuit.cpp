/*
 * Writes clicked points as centre-line text and turns such text into walls. lay_circuit has the
 * tool's own code parse the text and make a track file in memory, then reads the wall rows back
 * out of it. The track is assigned to only at the very end, so a refusal at any step leaves its
 * walls as they were.
 */
#include "extras/editor_circuit.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "assets/track.h"
#include "centre_line.h"

namespace {

// v in thousandths as the centre line writes it: 12, -0.5, 2.125.
std::string thousandths(double v) {
    double m = std::nearbyint(v * 1000.0);
    // Written as a negation so that NaN is caught too; the limit keeps the cast to long long in
    // range.
    if (!(m > -2e12 && m < 2e12)) m = v < 0 ? -2e12 : 2e12;   // the reader refuses it, naming the line
    long long t = static_cast<long long>(m), a = std::llabs(t);
    std::string s = (t < 0 ? "-" : "") + std::to_string(a / 1000);
    if (a % 1000) {
        // Adding 1000 keeps the leading zeros: for 2.05 the remainder 50 becomes 1050, then "050",
        // and loses its last zero to give 2.05. The remainder is not 0, so the loop stops at a
        // digit.
        std::string f = std::to_string(1000 + a % 1000).substr(1);
        while (f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return s;
}

}   // namespace

std::string circuit_centre_line(const EditorTrack& track, double width, double radius, int left, int right,
                                const std::vector<PlanPoint>& points) {
    std::string text = "# laid in the editor: the way through the points clicked on its plan\n";
    text += "width " + thousandths(width) + "\n";
    // One texture on both sides is written once. The left one comes first, which lay_circuit
    // relies on when it reads number 1 as left.
    for (int t : left == right ? std::vector<int>{left} : std::vector<int>{left, right}) {
        // A number out of range is left out here; lay_circuit refuses it with a message.
        if (t < 1 || t > static_cast<int>(track.textures.size())) continue;
        const EditorTexture& x = track.textures[t - 1];
        text += "texture " + x.picture;
        for (long c : x.corner) text += " " + std::to_string(c);
        text += "\n";
    }
    text += "radius " + thousandths(radius) + "\n";
    for (const PlanPoint& p : points) text += "to " + thousandths(p.x) + " " + thousandths(p.y) + "\n";
    return text + "close\n";
}

bool lay_circuit(EditorTrack& track, const std::string& centre_line, int left, int right, std::string& error) {
    const int textures = static_cast<int>(track.textures.size());
    if (left < 1 || left > textures || right < 1 || right > textures) {
        error = "the sides' textures must be the track's own, 1 to " + std::to_string(textures);
        return false;
    }
    CentreLine line;
    MadeTrack made;
    if (!read_centre_line(centre_line, "centre line", line, error) ||
        !centre_line_track(line, "centre line", made, error))
        return false;
    if (made.walls > track_limits().walls) {
        error = "the circuit has " + std::to_string(made.walls) + " walls, more than the " +
                std::to_string(track_limits().walls) + " a track holds: use fewer or gentler bends";
        return false;
    }
    // The walls of the tool's track file; its texture 1 is the left side's.
    std::istringstream in(made.track);
    std::string row;
    std::getline(in, row);
    // Skips as many rows as the first row counts, then one more; what remains is one wall a row.
    for (long t = std::strtol(row.c_str(), nullptr, 10); t > 0; --t) std::getline(in, row);
    std::getline(in, row);
    std::vector<EditorWall> walls;
    while (std::getline(in, row)) {
        EditorWall w{};
        char* at = &row[0];
        w.x1 = std::strtod(at, &at);
        w.y1 = std::strtod(at, &at);
        w.x2 = std::strtod(at, &at);
        w.y2 = std::strtod(at, &at);
        w.tex = std::strtol(at, &at, 10) == 1 ? left : right;
        walls.push_back(w);
    }
    track.walls = std::move(walls);
    return true;
}
