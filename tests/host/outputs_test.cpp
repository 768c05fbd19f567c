// What a run leaves behind: the trace and the demo take their names only
// when the run ends having shown a frame, a failed write is said at once,
// a frame dump that cannot be written leaves no file, and one run's frames
// are not mixed with another's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/files/outputs.h"
#include "platform/host/files/png_file.h"
#include "support/child_process.h"
#include "support/noisy_pixels.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(64000, 3);
    std::uint8_t dac[256][3] = {};
    Screen screen() const { return Screen{pixels.data(), dac, 0x13}; }
};

TEST(Outputs, ARunThatShowsNoFrameLeavesTheOldFiles) {
    ScratchDir dir;
    dir.write("trace.txt", "old trace\n");
    dir.write("demo.keys", "1 +esc\n");
    Outputs out;
    std::string error;
    ASSERT_TRUE(out.trace_to("trace.txt", error)) << error;
    ASSERT_TRUE(out.record_to("demo.keys", error)) << error;
    out.key_received(1, 0x01);
    EXPECT_TRUE(out.close());
    EXPECT_EQ(file_contents("trace.txt"), "old trace\n");
    EXPECT_EQ(file_contents("demo.keys"), "1 +esc\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(Outputs, AFrameShownAndTheFilesAreReplacedWhole) {
    ScratchDir dir;
    dir.write("trace.txt", "old trace\n");
    Picture picture;
    Outputs out;
    std::string error;
    ASSERT_TRUE(out.trace_to("trace.txt", error)) << error;
    ASSERT_TRUE(out.record_to("demo.keys", error)) << error;
    ASSERT_TRUE(out.dump_to("frames", false, png_default_level, error)) << error;
    out.key_received(1, 0xE0);
    out.key_received(1, 0x48);
    out.frame_shown(1, picture.screen());
    out.trace(1, 0, 1, 0.5, 0, 0);
    EXPECT_EQ(file_contents("trace.txt"), "old trace\n");   // until the run ends
    out.key_received(2, 0x01);
    EXPECT_TRUE(out.close());
    EXPECT_EQ(file_contents("trace.txt"), "1 0 1 0.5 0 0\n");
    EXPECT_EQ(file_contents("demo.keys"),
              "# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n"
              "1 e0 48\n2 01\n");
    EXPECT_TRUE(fs::exists("frames/frame-000001.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// The run cut short (its display gone): the files end after the last frame
// traced, the demo with an Esc before it, so that it replays to that trace;
// bytes delivered for a frame never shown are left out.
TEST(Outputs, ARunCutShortEndsItsFilesAfterTheLastFrameShown) {
    struct Case {
        std::vector<std::pair<unsigned long long, std::uint8_t>> keys;   // delivered, in order
        unsigned long long traced;   // frames 1 to this traced
        const char* demo;   // after the header line; nullptr: no files at all
    };
    const Case cases[] = {
        {{{1, 0x48}, {3, 0xC8}}, 3, "1 48\n3 c8 01\n"},
        {{{1, 0x48}, {3, 0xC8}}, 2, "1 48\n2 01\n"},   // frame 3's keys came, frame 3 never shown
        {{{1, 0x48}, {2, 0xC8}, {3, 0x50}}, 2, "1 48\n2 c8\n2 01\n"},
        {{}, 4, "4 01\n"},
        {{{1, 0x48}}, 0, nullptr},   // no frame finished: as a run that never started
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demo ? c.demo : "no frame");
        ScratchDir dir;
        dir.write("trace.txt", "old trace\n");
        Picture picture;
        Outputs out;
        std::string error;
        ASSERT_TRUE(out.trace_to("trace.txt", error)) << error;
        ASSERT_TRUE(out.record_to("demo.keys", error)) << error;
        std::size_t k = 0;
        for (unsigned long long f = 1; f <= c.traced + 1; ++f) {
            for (; k < c.keys.size() && c.keys[k].first == f; ++k) out.key_received(f, c.keys[k].second);
            out.frame_shown(f, picture.screen());   // the last: shown, its trace never came
            if (f <= c.traced) out.trace(f, 0, 1, 0, 0, 0);
        }
        EXPECT_TRUE(out.cut_short());
        if (!c.demo) {
            EXPECT_EQ(file_contents("trace.txt"), "old trace\n");
            EXPECT_FALSE(fs::exists("demo.keys"));
            continue;
        }
        std::string trace;
        for (unsigned long long f = 1; f <= c.traced; ++f) trace += std::to_string(f) + " 0 1 0 0 0\n";
        EXPECT_EQ(file_contents("trace.txt"), trace);
        EXPECT_EQ(file_contents("demo.keys"),
                  std::string("# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n") + c.demo);
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
    }
}

// The folders --dump made for a run that showed no frame go again; one that
// was there stays, with what it held.
TEST(Outputs, ARunThatShowsNoFrameLeavesNoFolder) {
    ScratchDir dir;
    fs::create_directory("kept");
    dir.write("kept/notes.txt", "mine\n");
    for (const char* where : {"new/frames", "kept/frames", "kept"}) {
        SCOPED_TRACE(where);
        {
            Outputs out;
            std::string error;
            ASSERT_TRUE(out.dump_to(where, false, png_default_level, error)) << error;
            EXPECT_TRUE(fs::is_directory(where));
            if (std::string(where) == "kept") {
                EXPECT_TRUE(out.close());
                continue;
            }
        }   // abandoned, as a run that failed to start
        EXPECT_EQ(listing("."), "kept\n");
        EXPECT_EQ(listing("kept"), "notes.txt\n");
    }
    EXPECT_EQ(listing("kept"), "notes.txt\n");
}

// --dump-replace: the other run's frames go when the first frame is shown,
// not before (a run that fails to start leaves them), and nothing else goes.
TEST(Outputs, ReplacingRemovesTheOldFramesAtTheFirstFrame) {
    ScratchDir dir;
    fs::create_directory("frames");
    for (const char* name : {"frame-000001.png", "frame-000009.png", "notes.txt", "frame-1.png"})
        dir.write(std::string("frames/") + name, "old\n");
    EXPECT_EQ(dump_frame_in("frames"), "frame-000001.png");
    EXPECT_EQ(dump_frame_in("no-such-folder"), "");
    Picture picture;
    Outputs out;
    std::string error;
    ASSERT_TRUE(out.dump_to("frames", true, png_default_level, error)) << error;
    EXPECT_EQ(listing("frames"), "frame-000001.png\nframe-000009.png\nframe-1.png\nnotes.txt\n");
    out.frame_shown(1, picture.screen());
    out.frame_shown(2, picture.screen());
    EXPECT_TRUE(out.close());
    EXPECT_EQ(listing("frames"), "frame-000001.png\nframe-000002.png\nframe-1.png\nnotes.txt\n");
    EXPECT_NE(file_contents("frames/frame-000001.png"), "old\n");
}

// The disk fills during the run: each failure is said once, the dump stops
// with the frames before the failing one all whole and none after it, and
// close() reports it; the trace it would have replaced keeps its bytes. The
// frames encoded as shown say the failure at the frame itself; those on
// worker threads by the time two frames a worker are on their way after it.
TEST(Outputs, AFullDiskIsSaidWhenItFills) {
    for (int workers : {0, 3}) {
        SCOPED_TRACE(workers);
        ScratchDir dir;
        int result = child_process::on_a_small_disk(dir.path(), 256 * 1024, [workers] {
            std::ofstream("trace.txt") << "old trace\n";
            Picture picture;
            picture.pixels = noisy_pixels();
            Outputs out(nullptr, workers);
            std::string error;
            if (!out.trace_to("trace.txt", error) || !out.dump_to("frames", false, png_default_level, error)) return 1;
            std::string said_by_dump;
            int said_at = 0;
            for (int frame = 1; frame <= 20; ++frame) {
                picture.pixels[0] = static_cast<std::uint8_t>(frame);   // every frame encoded
                testing::internal::CaptureStderr();
                out.frame_shown(frame, picture.screen());
                std::string said = testing::internal::GetCapturedStderr();
                if (!said.empty() && !said_by_dump.empty()) return 9;   // the dump has stopped
                if (!said.empty()) said_by_dump = said, said_at = frame;
            }
            if (said_by_dump.empty()) return 2;
            int failed_frame = std::atoi(said_by_dump.c_str() + std::strlen("hoverpad: frames/frame-"));
            if (said_by_dump !=
                    "hoverpad: frames/frame-00000" + std::to_string(failed_frame) + ".png: No space left on device\n" ||
                failed_frame < 2 || said_at < failed_frame || said_at > failed_frame + 2 * workers)
                return 3;
            // Frames 1 to the one before the failure, each whole.
            for (int frame = 1; frame <= 20; ++frame) {
                char name[32];
                std::snprintf(name, sizeof name, "frames/frame-%06d.png", frame);
                if (fs::exists(name) != (frame < failed_frame)) return 4;
                if (frame >= failed_frame) continue;
                picture.pixels[0] = static_cast<std::uint8_t>(frame);
                std::vector<std::uint8_t> png;
                std::string why;
                encode_screen_png({picture.pixels.data(), 320, 200}, picture.dac, png_default_level, png, why);
                if (file_contents(name) != std::string(png.begin(), png.end())) return 10;
            }
            if (std::distance(fs::directory_iterator("frames"), fs::directory_iterator()) != failed_frame - 1)
                return 11;

            std::string said_by_trace;
            for (int line = 0; line < 100000 && said_by_trace.empty(); ++line) {
                testing::internal::CaptureStderr();
                out.trace(line, 0.1, 1.1, 0.3, 45.5, 0.7);
                said_by_trace = testing::internal::GetCapturedStderr();
            }
            if (said_by_trace != "hoverpad: trace.txt: No space left on device\n") return 5;
            testing::internal::CaptureStderr();
            bool closed = out.close();
            std::string said_at_close = testing::internal::GetCapturedStderr();
            if (closed || !said_at_close.empty()) return 6;   // failed, and said so once, before
            if (file_contents("trace.txt") != "old trace\n") return 7;
            // Nothing else is left: no temporary files.
            return std::distance(fs::directory_iterator("."), fs::directory_iterator()) == 2 ? 0 : 8;
        });
        if (result < 0) GTEST_SKIP() << "cannot mount a small disk";
        EXPECT_EQ(result, 0);
    }
}

// The frames encoded on worker threads are the bytes of those encoded as
// they are shown, each under its own frame's name: pictures that change,
// one shown again, one whose DAC alone changes, and at each level the
// encoder's own bytes for that picture. close() writes the frames still on
// their way, and so does an Outputs ended without it.
TEST(Outputs, FramesEncodedByWorkersAreTheBytesOfFramesEncodedAsShown) {
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<std::uint8_t> noise = noisy_pixels();
    for (int frame = 1; frame <= 40; ++frame) {
        std::vector<std::uint8_t> p(64000);
        // Frames 10 to 14 stand still; a few pictures of noise among plain ones.
        int shown = frame >= 10 && frame <= 14 ? 10 : frame;
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] =
                shown % 7 == 0 ? noise[(i + shown) % noise.size()] : static_cast<std::uint8_t>((i / 320 + shown) / 8);
        pictures.push_back(p);
    }
    auto dac_of = [](int frame, std::uint8_t(&dac)[256][3]) {
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) dac[i][c] = static_cast<std::uint8_t>((i + c + (frame >= 13)) & 63);
    };
    for (int level : {png_quick_level, png_fastest_level, png_default_level}) {
        std::vector<std::string> dumps;
        for (int workers : {0, 1, 4}) {
            for (bool closed : {true, false}) {
                SCOPED_TRACE("level " + std::to_string(level) + ", workers " + std::to_string(workers) +
                             (closed ? "" : ", not closed"));
                ScratchDir dir;
                {
                    Outputs out(nullptr, workers);
                    std::string error;
                    ASSERT_TRUE(out.dump_to("frames", false, level, error)) << error;
                    for (int frame = 1; frame <= 40; ++frame) {
                        std::uint8_t dac[256][3];
                        dac_of(frame, dac);
                        out.frame_shown(frame, Screen{pictures[frame - 1].data(), dac, 0x13});
                    }
                    if (closed) {
                        EXPECT_TRUE(out.close());
                    }
                }
                std::string all;
                for (int frame = 1; frame <= 40; ++frame) {
                    char name[32];
                    std::snprintf(name, sizeof name, "frames/frame-%06d.png", frame);
                    std::uint8_t dac[256][3];
                    dac_of(frame, dac);
                    std::vector<std::uint8_t> png;
                    std::string why;
                    ASSERT_TRUE(encode_screen_png({pictures[frame - 1].data(), 320, 200}, dac, level, png, why));
                    std::string bytes = file_contents(name);
                    EXPECT_EQ(bytes, std::string(png.begin(), png.end())) << name;
                    all += bytes;
                }
                EXPECT_EQ(std::distance(fs::directory_iterator("frames"), fs::directory_iterator()), 40);
                dumps.push_back(all);
            }
        }
        for (const std::string& dump : dumps) EXPECT_TRUE(dump == dumps[0]);
    }
}

}   // namespace
