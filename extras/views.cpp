/*
 * Draws the shown picture anew for a player placed between the last two game frames. frame_shown
 * records the player at each game frame; compose can then be called several times for that frame,
 * and redraws view_ when the blended player or the side width differs from what it holds.
 * add_views puts such a hook into a run whose options need it.
 */
#include "extras/views.h"

#include "extras/between_frames.h"
#include "extras/wide_view.h"
#include "platform/host/present/frame_hook.h"
#include "platform/host/run/power.h"

namespace {

class ViewHook : public FrameHook {
public:
    ViewHook(const Game* game, int detail, bool widescreen) : game_(game), detail_(detail), widescreen_(widescreen) {}

    void frame_shown() override {
        // The first frame has none before it, so both ends become the same player; blending from
        // the zeroed previous_ would start the view at a place the player never was.
        previous_ = frames_ > 0 ? current_ : game_->player;
        current_ = game_->player;
        ++frames_;
        drawn_ = false;
    }

    Picture compose(const Screen&, const Picture& below, double between, double shape) override {
        if (frames_ == 0) return below;   // still loading: the console's text
        int side = widescreen_ ? side_columns(shape, detail_) : 0;
        // The game's own frame is this view at detail 1, bit for bit.
        if (detail_ == 1 && side == 0 && between >= 1.0) return below;
        Player player = player_between(previous_, current_, between);
        if (!drawn_ || side != view_.side || !same(player, drawn_player_)) {
            size_wide_view(&view_, detail_, side);
            draw_wide_view(&view_, game_, player);
            drawn_player_ = player;
            drawn_ = true;
            // The serial changes when the pixels are redrawn and stays while they are reused.
            serial_ = new_picture_serial();
        }
        // The picture points into view_, so the next redraw overwrites what it shows.
        return Picture{view_.pixels.data(), view_.width, view_.height, view_.depth_row.data(), serial_};
    }

private:
    static bool same(const Player& a, const Player& b) {
        return a.x == b.x && a.y == b.y && a.heading == b.heading && a.turn_rate == b.turn_rate;
    }

    const Game* game_;
    int detail_;
    bool widescreen_;
    unsigned long long frames_ = 0;
    Player previous_{}, current_{};
    WideView view_;
    bool drawn_ = false;
    Player drawn_player_{};
    std::uint64_t serial_ = 0;
};

}   // namespace

std::unique_ptr<FrameHook> make_view_hook(const Game* game, int detail, bool widescreen) {
    return std::make_unique<ViewHook>(game, detail, widescreen);
}

void add_views(const Game* game, Run& run) {
    const Options& options = run.options();
    if (options.detail == 1 && !options.widescreen && !options.smooth) return;
    run.hooks().add(make_view_hook(game, options.detail, options.widescreen));
}
