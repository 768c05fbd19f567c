// The editor's steps as lines of words, one call a step, and the state
// after it as JSON: what the editor's page sends its WebAssembly and reads
// back (the page keeps no track of its own). Numbers are read by strtod
// and written in the fewest digits that read back exactly.
//   open                          the track in the current directory; one the
//                                 game refuses is held for repair (refused)
//   state                         nothing done
//   drag K END JOINT              a drag starts at end END (0, 1) of wall K,
//                                 with the ends at its place when JOINT is 1
//   move X Y GRID REACH           the dragged ends to (X, Y), snapped
//                                 (snap_point); one undo step a drag
//   end                           the drag is over
//   add X1 Y1 X2 Y2 T GRID REACH  a wall of texture T, its ends snapped
//   split K                       wall K in two at its middle
//   delete K                      wall K taken away
//   texture K T                   wall K in texture T
//   newtexture NAME XA YA XB YB   a texture cut from picture NAME
//   circuit W R TL TR X1 Y1 ...   the walls laid along the centre line through
//                                 the points (extras/editor_circuit.h), W
//                                 wide, bends of radius R, textures TL and TR
//   undo, redo
// The JSON: {"ok", "error", "walls": [[x1, y1, x2, y2, t], ...],
// "textures": [{"picture", "corners", "colour", "width", "height"}], "loaded",
// "refused" (the track opened is held for repair: the game refuses it),
// "gate": [left, right] or null, "findings": [{"file", "line", "error",
// "text", "wall", "textures"}], "undo", "redo", "selected", and after a
// circuit "centre_line"}: selected is the wall a step made or changed, or -1;
// centre_line the text hoverpad-track-from makes the same walls from.
#pragma once
#include <string>

#include "extras/editor_edits.h"
#include "extras/editor_session.h"

class EditorCommands {
public:
    std::string run(const std::string& line);
    EditorSession& session() { return session_; }

private:
    std::string state(bool ok, const std::string& error, int selected);

    EditorSession session_;
    bool opened_ = false;
    std::vector<WallEnd> dragged_;
    int drags_ = 0;
    std::string centre_line_;   // the last circuit's
};

// s as a JSON string, quotes included; bytes under 32 escaped, others kept.
std::string json_string(const std::string& s);
