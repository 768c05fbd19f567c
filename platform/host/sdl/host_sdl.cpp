#include "platform/host/sdl/host_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/pc/pit_clock.h"
#include "platform/host/picture_scaler.h"
#include "platform/host/screenshot.h"
#include "platform/host/sdl/sdl_controller.h"
#include "platform/host/key_pacing.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/window_layout.h"
#include "platform/host/shown_picture.h"
#include "platform/host/sdl/x11_lost_display.h"

namespace {

constexpr int picture_width = 320, picture_height = 200;

// Only drivers that show a picture, unless SDL_VIDEODRIVER names one: SDL
// would otherwise fall back to drawing nowhere, and a window nobody sees
// could wait for a key forever. Wayland is left out where it cannot
// connect, so libwayland has nothing to complain about on stderr.
bool choose_video_drivers() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return true;
    bool wayland_possible = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !wayland_possible) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    if (list.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    return true;
}

// An OpenGL that rasterizes on the CPU (Mesa's llvmpipe, softpipe or swrast,
// as in a virtual machine) costs several times what SDL's own software
// renderer does for this small picture.
bool gl_on_the_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    const unsigned int gl_renderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(get_string(gl_renderer));
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

// A window image the scaler can draw: 32 bits a pixel, a byte a component.
bool surface_packing(const SDL_Surface* surface, PixelPacking& packing) {
    const SDL_PixelFormat* f = surface->format;
    return f && f->BytesPerPixel == 4 && pixel_packing_for_masks(f->Rmask, f->Gmask, f->Bmask, packing);
}

class SdlHost : public Host {
public:
    explicit SdlHost(const Options& options) : options_(options) {}
    ~SdlHost() override;

    bool open(std::string& error);

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override;
    std::uint16_t tick_now() override;
    void wait_tick() override;
    void timer_divisor_changed(std::uint32_t divisor) override;
    void show(const Screen& screen, bool frame) override;
    int finish(int status, const Screen& screen) override;

    std::uint8_t joystick_buttons() override;
    void joystick_axes(std::uint16_t out[4]) override;
    void mouse_status(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) override;
    void mouse_motion(std::int16_t& dx, std::int16_t& dy) override;

private:
    // Events that mean the same while the game runs and after it ended.
    void window_event(const SDL_Event& event);
    void key_event(const SDL_KeyboardEvent& key);
    void run_hotkey(WindowHotkey hotkey);
    void keyboard_sends(const std::vector<std::uint8_t>& bytes);

    void keep(const Screen& screen);
    void present();
    bool use_window_surface();
    void leave_window_surface();
    void present_to_surface();
    void redraw_whole_window();
    void relayout(int output_width, int output_height);
    void upload_picture();
    bool make_picture_texture();
    void drop_textures();

    void device_added(bool controller, int index);
    void device_removed(SDL_JoystickID id);
    void open_first_device();
    void close_device();

    Options options_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;   // 320x200, what the DAC makes of video memory
    SDL_Texture* scaled_ = nullptr;    // the whole-factor copy for the linear pass
    int scaled_width_ = 0, scaled_height_ = 0;
    bool render_targets_ = false;
    int max_texture_ = 0;
    int output_width_ = 0, output_height_ = 0;
    PictureLayout layout_;

    // Where SDL's renderer would draw on the CPU, there is no renderer: the
    // scaler draws straight into the window's own image, and only what
    // changed is sent.
    bool surface_path_ = false;
    SDL_Surface* surface_ = nullptr;   // the window's image last drawn
    PixelPacking packing_;
    PictureScaler scaler_;
    ShownPicture shown_;
    bool whole_window_ = true;         // the bars too, all of it sent

    // The screen last shown, kept to draw again on expose and resize.
    std::uint8_t pixels_[picture_width * picture_height] = {};
    std::uint8_t dac_[256][3] = {};
    std::uint8_t mode_ = 0x03;

    SdlKeyboard keyboard_;
    KeyPacing pacing_;
    ControllerKeys controller_keys_;
    std::vector<std::uint8_t> bytes_;

    SDL_GameController* controller_ = nullptr;   // the first game controller,
    SDL_Joystick* joystick_ = nullptr;           // or else the first joystick
    SDL_JoystickID device_id_ = -1;

    long long mickeys_x_ = 0, mickeys_y_ = 0;

    PitClock clock_{1, 0};
};

SdlHost::~SdlHost() {
    close_device();
    drop_textures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlHost::open(std::string& error) {
    // Nothing may hold up the tick, a wait for the display's refresh included.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (!choose_video_drivers()) {
        error = "cannot open a window: SDL has no video driver that shows one";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) report_lost_x11_connection();
    // Without a controller the game still runs; the devices read as absent.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    int width = 0, height = 0;
    SDL_Rect desktop{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) desktop = SDL_Rect{0, 0, mode.w, mode.h};
    }
    window_size(options_.scale, options_.square_pixels, desktop.w, desktop.h, width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("hoverpad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, picture_width, options_.square_pixels ? 200 : 240);
    if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);

    // A renderer named in SDL_RENDER_DRIVER is taken as it is; "software"
    // means the window's own image.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = named && SDL_strcasecmp(named, "software") == 0;
    if (named && *named && !software) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_ && !software)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_ && !software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ && !(named && *named) && gl_on_the_cpu(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // Straight into the window's own image, not through GL once more;
        // SDL's software renderer where that image has a format of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!use_window_surface()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_ && !surface_path_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (renderer_) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            max_texture_ = std::min(info.max_texture_width, info.max_texture_height);
        render_targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
        if (!make_picture_texture()) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
    }
    // Keys are keys here, not text: no input method may take them.
    SDL_StopTextInput();

    clock_ = PitClock(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());
    present();
    return true;
}

// --- the keyboard ----------------------------------------------------------

void SdlHost::service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: {
            // Closing the window is Esc: the game ends its own way.
            const std::uint8_t esc[] = {0x01, 0x81};
            pacing_.push(esc, sizeof esc);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: key_event(event.key); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (controller_ && event.cbutton.which == device_id_) {
                bytes_.clear();
                controller_keys_.feed(event, bytes_);
                keyboard_sends(bytes_);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (controller_ && event.caxis.which == device_id_) {
                bytes_.clear();
                controller_keys_.feed(event, bytes_);
                keyboard_sends(bytes_);
            }
            break;
        case SDL_MOUSEMOTION:
            mickeys_x_ += event.motion.xrel;
            mickeys_y_ += event.motion.yrel;
            break;
        default: window_event(event); break;
        }
    }

    pacing_.release(frames_shown, SDL_GetTicks64(), keys);
}

void SdlHost::key_event(const SDL_KeyboardEvent& key) {
    KeyBytes k = keyboard_.translate(key);
    if (k.hotkey != WindowHotkey::none) run_hotkey(k.hotkey);
    if (k.count > 0) pacing_.push(k.bytes, static_cast<std::size_t>(k.count));
}

void SdlHost::keyboard_sends(const std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty()) pacing_.push(bytes.data(), bytes.size());
}

void SdlHost::run_hotkey(WindowHotkey hotkey) {
    if (hotkey == WindowHotkey::toggle_fullscreen) {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
        present();
    } else if (hotkey == WindowHotkey::screenshot) {
        // Standard output, not the console: the console would draw on the screen.
        std::string error;
        std::string path =
            take_screenshot(Screen{pixels_, dac_, mode_}, screenshot_dirs(options_.start_dir), error);
        if (path.empty()) std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        else console_host_line("screenshot: " + path);
    }
}

// Window, renderer and device events.
void SdlHost::window_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED: redraw_whole_window(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            // The controller's events stop with the focus: let go of its keys.
            bytes_.clear();
            controller_keys_.release_all(bytes_);
            keyboard_sends(bytes_);
            break;
        }
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET: present(); break;
    case SDL_RENDER_DEVICE_RESET:
        if (!renderer_) break;
        drop_textures();
        make_picture_texture();
        output_width_ = output_height_ = 0;
        present();
        break;
    case SDL_CONTROLLERDEVICEADDED: device_added(true, event.cdevice.which); break;
    case SDL_JOYDEVICEADDED: device_added(false, event.jdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: device_removed(event.cdevice.which); break;
    case SDL_JOYDEVICEREMOVED: device_removed(event.jdevice.which); break;
    default: break;
    }
}

// --- the tick --------------------------------------------------------------

std::uint16_t SdlHost::tick_now() { return clock_.tick(SDL_GetPerformanceCounter()); }

void SdlHost::wait_tick() {
    std::uint64_t wait = clock_.until_next_tick(SDL_GetPerformanceCounter());
    if (wait == 0) return;
    std::uint64_t ms = (wait * 1000 + clock_.counter_hz() - 1) / clock_.counter_hz();
    SDL_Delay(static_cast<Uint32>(std::max<std::uint64_t>(ms, 1)));
}

void SdlHost::timer_divisor_changed(std::uint32_t divisor) {
    clock_.set_divisor(divisor, SDL_GetPerformanceCounter());
}

// --- the picture -----------------------------------------------------------

void SdlHost::keep(const Screen& screen) {
    mode_ = screen.mode;
    std::memcpy(pixels_, screen.pixels, sizeof pixels_);
    std::memcpy(dac_, screen.dac, sizeof dac_);
}

// Frames and console text alike are shown at once.
void SdlHost::show(const Screen& screen, bool) {
    keep(screen);
    present();
}

bool SdlHost::make_picture_texture() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 picture_width, picture_height);
    if (!picture_) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    return true;
}

void SdlHost::drop_textures() {
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    scaled_ = picture_ = nullptr;
    scaled_width_ = scaled_height_ = 0;
}

void SdlHost::relayout(int output_width, int output_height) {
    output_width_ = output_width;
    output_height_ = output_height;
    layout_ = picture_layout(output_width, output_height, options_.square_pixels,
                             options_.integer_scale, max_texture_);
    if (surface_path_)
        scaler_.plan(layout_.width, layout_.height, layout_.factor_x, layout_.factor_y, layout_.sharp);
    if (!layout_.sharp || !render_targets_) return;
    int w = picture_width * layout_.factor_x, h = picture_height * layout_.factor_y;
    if (scaled_ && w == scaled_width_ && h == scaled_height_) return;
    if (scaled_) SDL_DestroyTexture(scaled_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    scaled_width_ = scaled_ ? w : 0;
    scaled_height_ = scaled_ ? h : 0;
    if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
}

// Video memory through the DAC, six bits a component widened to eight.
void SdlHost::upload_picture() {
    Uint32 colour[256];
    for (int i = 0; i < 256; ++i) {
        Uint32 r = (dac_[i][0] << 2) | (dac_[i][0] >> 4);
        Uint32 g = (dac_[i][1] << 2) | (dac_[i][1] >> 4);
        Uint32 b = (dac_[i][2] << 2) | (dac_[i][2] >> 4);
        colour[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, nullptr, &texels, &pitch) != 0) return;
    for (int y = 0; y < picture_height; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(texels) + y * pitch);
        const std::uint8_t* from = pixels_ + y * picture_width;
        for (int x = 0; x < picture_width; ++x) row[x] = colour[from[x]];
    }
    SDL_UnlockTexture(picture_);
}

// Text mode is not drawn: the window is black then.
void SdlHost::present() {
    if (surface_path_) return present_to_surface();
    if (!renderer_) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
    if (w != output_width_ || h != output_height_) relayout(w, h);

    bool picture = mode_ == 0x13 && picture_;
    SDL_Rect dest{layout_.x, layout_.y, layout_.width, layout_.height};
    SDL_Texture* source = picture_;
    if (picture) {
        upload_picture();
        if (layout_.sharp && scaled_) {
            SDL_SetRenderTarget(renderer_, scaled_);
            SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            source = scaled_;
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (picture) SDL_RenderCopy(renderer_, source, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

void SdlHost::redraw_whole_window() {
    whole_window_ = true;
    present();
}

bool SdlHost::use_window_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !surface_packing(surface, packing_)) return false;
    surface_path_ = true;
    surface_ = nullptr;
    whole_window_ = true;
    return true;
}

// The window's image took a format the scaler does not draw: SDL's software
// renderer draws from now on.
void SdlHost::leave_window_surface() {
    surface_path_ = false;
    surface_ = nullptr;
    shown_.forget();
    output_width_ = output_height_ = 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        max_texture_ = std::min(info.max_texture_width, info.max_texture_height);
    render_targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    make_picture_texture();
}

// The picture and, after a resize or an expose, the bars; a frame like the
// one shown is not drawn again. The surface is SDL's anew after a resize.
void SdlHost::present_to_surface() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->w < 1 || s->h < 1) return;
    if (!surface_packing(s, packing_)) {
        leave_window_surface();
        return present();
    }
    if (s != surface_ || s->w != output_width_ || s->h != output_height_) {
        surface_ = s;
        relayout(s->w, s->h);
        whole_window_ = true;
    }
    const Screen screen{pixels_, dac_, mode_};
    if (!whole_window_ && shown_.same(screen, s, s->w, s->h)) return;

    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    const bool picture = mode_ == 0x13;
    if (whole_window_ || !picture) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    if (picture)
        scaler_.draw(pixels_, dac_, packing_,
                     static_cast<std::uint8_t*>(s->pixels) + layout_.y * s->pitch + layout_.x * 4, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);

    SDL_Rect rect{layout_.x, layout_.y, layout_.width, layout_.height};
    bool all = whole_window_ || !picture;
    if ((all ? SDL_UpdateWindowSurface(window_) : SDL_UpdateWindowSurfaceRects(window_, &rect, 1)) != 0) {
        shown_.forget();
        return;
    }
    whole_window_ = false;
    shown_.remember(screen, s, s->w, s->h);
}

// --- the end ---------------------------------------------------------------

// A run that ends in mode 13h failed to load: its message stays on the
// screen until a key is pressed or the window is closed.
int SdlHost::finish(int status, const Screen& screen) {
    if (screen.mode != 0x13) return status;
    keep(screen);
    present();
    Uint32 since = SDL_GetTicks();
    for (;;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 250)) continue;
        switch (event.type) {
        case SDL_QUIT: return status;
        case SDL_KEYDOWN: {
            KeyBytes k = keyboard_.translate(event.key);
            if (k.hotkey != WindowHotkey::none) {
                run_hotkey(k.hotkey);
                break;
            }
            // A key pressed before the end was for the game, not for this.
            if (!event.key.repeat && SDL_TICKS_PASSED(event.key.timestamp, since)) return status;
            break;
        }
        case SDL_KEYUP: keyboard_.translate(event.key); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (controller_ && event.cbutton.which == device_id_) return status;
            break;
        default: window_event(event); break;
        }
    }
}

// --- game port and mouse ---------------------------------------------------

void SdlHost::device_added(bool controller, int index) {
    if (controller_ || joystick_) return;
    if (controller) {
        controller_ = SDL_GameControllerOpen(index);
        if (controller_)
            device_id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    } else if (!SDL_IsGameController(index)) {   // a controller comes as one of those too
        joystick_ = SDL_JoystickOpen(index);
        if (joystick_) device_id_ = SDL_JoystickInstanceID(joystick_);
    }
}

void SdlHost::device_removed(SDL_JoystickID id) {
    if ((!controller_ && !joystick_) || id != device_id_) return;
    bytes_.clear();
    controller_keys_.release_all(bytes_);
    keyboard_sends(bytes_);
    close_device();
    open_first_device();
}

void SdlHost::open_first_device() {
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !controller_ && !joystick_; ++i)
        device_added(SDL_IsGameController(i) == SDL_TRUE, i);
}

void SdlHost::close_device() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (joystick_) SDL_JoystickClose(joystick_);
    controller_ = nullptr;
    joystick_ = nullptr;
    device_id_ = -1;
}

// Buttons A, B, X, Y of a controller, or 1 to 4 of a joystick.
std::uint8_t SdlHost::joystick_buttons() {
    if (controller_)
        return game_port_buttons(SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_A),
                                 SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_B),
                                 SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_X),
                                 SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_Y));
    if (joystick_)
        return game_port_buttons(SDL_JoystickGetButton(joystick_, 0), SDL_JoystickGetButton(joystick_, 1),
                                 SDL_JoystickGetButton(joystick_, 2), SDL_JoystickGetButton(joystick_, 3));
    return Host::joystick_buttons();
}

// Stick A is the left stick, stick B the right one; an axis the device
// lacks reads 0, as an unconnected game port input does.
void SdlHost::joystick_axes(std::uint16_t out[4]) {
    if (controller_) {
        const SDL_GameControllerAxis axes[4] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                                SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};
        for (int i = 0; i < 4; ++i) out[i] = game_port_axis(SDL_GameControllerGetAxis(controller_, axes[i]));
        return;
    }
    if (joystick_) {
        int n = SDL_JoystickNumAxes(joystick_);
        for (int i = 0; i < 4; ++i) out[i] = i < n ? game_port_axis(SDL_JoystickGetAxis(joystick_, i)) : 0;
        return;
    }
    Host::joystick_axes(out);
}

// As a mouse driver reports in mode 13h: x from 0 to 639 (two steps a
// pixel), y from 0 to 199, both over the picture wherever it is drawn.
void SdlHost::mouse_status(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
    int mx = 0, my = 0;
    Uint32 state = SDL_GetMouseState(&mx, &my);
    buttons = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT)) buttons |= 1;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT)) buttons |= 2;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) buttons |= 4;

    // The mouse is in window coordinates, the picture in output pixels.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    long long ox = static_cast<long long>(mx) * output_width_ / std::max(ww, 1);
    long long oy = static_cast<long long>(my) * output_height_ / std::max(wh, 1);
    long long px = (ox - layout_.x) * 640 / std::max(layout_.width, 1);
    long long py = (oy - layout_.y) * 200 / std::max(layout_.height, 1);
    x = static_cast<std::uint16_t>(std::clamp<long long>(px, 0, 639));
    y = static_cast<std::uint16_t>(std::clamp<long long>(py, 0, 199));
}

// One mickey for each pixel the pointer moves on the desktop.
void SdlHost::mouse_motion(std::int16_t& dx, std::int16_t& dy) {
    dx = static_cast<std::int16_t>(std::clamp<long long>(mickeys_x_, -32768, 32767));
    dy = static_cast<std::int16_t>(std::clamp<long long>(mickeys_y_, -32768, 32767));
    mickeys_x_ = mickeys_y_ = 0;
}

}  // namespace

std::unique_ptr<Host> make_sdl_host(const Options& options, std::string& error) {
    auto host = std::make_unique<SdlHost>(options);
    if (!host->open(error)) return nullptr;
    return host;
}
