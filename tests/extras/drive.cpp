/*
 * Plays a key script through the game on the headless machine and reports the shown game frames to
 * a callback. run_drive copies the pictures and the track into a scratch folder, then wraps a
 * WatchingHost in the ScriptedHost that feeds the keys. game_main runs until it returns; meanwhile
 * WatchingHost numbers the frames from 1 and passes them on. The total is read from that inner
 * host afterwards, so the machine must still hold it then.
 */
#include "drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/host/files/key_script.h"
#include "platform/host/run/scripted_keys.h"
#include "platform/pc/machine.h"
#include "support/scratch_dir.h"

namespace {

class WatchingHost : public BareHost {
public:
    WatchingHost(const Game* game, const std::function<void(const Game&, const Screen&, unsigned long long)>& seen)
        : game_(game), seen_(seen) {}
    void show(const Screen& screen, bool frame) override {
        if (frame) seen_(*game_, screen, ++frames);
    }
    unsigned long long frames = 0;

private:
    const Game* game_;
    std::function<void(const Game&, const Screen&, unsigned long long)> seen_;
};

}   // namespace

unsigned long long run_drive(const Drive& drive, Game* game,
                             const std::function<void(const Game&, const Screen&, unsigned long long)>& seen) {
    namespace fs = std::filesystem;
    const fs::path src = HOVERPAD_SOURCE_DIR;
    ScratchDir dir;
    for (const char* pcx : {"hoverpad.pcx", "walls1.pcx", "walls2.pcx"})
        fs::copy_file(src / "data" / pcx, dir.path() / pcx);
    fs::copy_file(src / drive.track, dir.path() / "track");
    std::vector<KeyEvent> keys;
    std::string error;
    EXPECT_TRUE(read_key_script((src / drive.keys).string(), keys, error)) << error;
    auto host = std::make_unique<WatchingHost>(game, seen);
    // The unique_ptr is moved away on the next line, so this plain pointer is the way back to the
    // count.
    WatchingHost* watching = host.get();
    machine_reset(std::make_unique<ScriptedHost>(std::move(host), ScriptedKeys(std::move(keys), 0)));
    EXPECT_NE(game_main(game), 0);   // the loader's line goes to the test's output
    std::printf("\n");
    return watching->frames;
}
