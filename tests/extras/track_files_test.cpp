// The files a track is played from, as the loader reads its texture lines:
// the names it would open, in the track's directory, up to a line it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "extras/track_files.h"
#include "support/scratch_dir.h"

namespace {

TEST(TrackFiles, TheTrackItsPicturesAndTheHoverpads) {
    ScratchDir dir;
    std::filesystem::create_directory("t");
    using Files = std::vector<std::string>;
    struct Case {
        const char* track;   // nullptr: no track file
        Files pictures;
    };
    const Case cases[] = {
        {"2\nwalls1.pcx 0 0 63 63\nsub/walls2.pcx 0 0 9 9 and more\n1\n0 0 1 1 1\n", {"walls1.pcx", "sub/walls2.pcx"}},
        // The loader stops at a rectangle it refuses, and opens nothing for a count it refuses.
        {"3\na.pcx 0 0 1 1\nb.pcx 0 0 320 1\nc.pcx 0 0 1 1\n0\n", {"a.pcx"}},
        {"256\na.pcx 0 0 1 1\n", {}},
        {"0\n0\n", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track ? c.track : "no track");
        if (c.track) dir.write("t/track", c.track);
        Files expected = {"t/track", "t/hoverpad.pcx"};
        for (const std::string& p : c.pictures) expected.push_back("t/" + p);
        EXPECT_EQ(track_files(c.track ? "t" : "none"), c.track ? expected : Files({"none/track", "none/hoverpad.pcx"}));
    }
    // Here, by the names as written.
    dir.write("track", "1\nw.pcx 0 0 1 1\n0\n");
    EXPECT_EQ(track_files(""), (Files{"track", "hoverpad.pcx", "w.pcx"}));
}

}   // namespace
