// What is wrong with a picture the game would load: it cannot be opened, it
// is too short or cut short, it is not 320x200 with 8 bits in one plane, or
// it has no 256-colour palette at its end. The game loads such a picture
// anyway, or keeps the one before it, so the checker warns.
#pragma once
#include <string>
#include <vector>

// What the game takes from the picture: a texture, or the hoverpad's frames
// (the sprite sheet, loaded after the track).
enum class PictureUse { texture, sheet };

// The findings for the picture NAME (relative to the current directory), each
// a sentence that says what the game will do; none for a good picture.
std::vector<std::string> picture_findings(const char* name, PictureUse use = PictureUse::texture);
