#include "server/replay_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "extras/best_laps.h"
#include "extras/motion_replay.h"
#include "server/replay_sandbox.h"
#include "server/verify.h"

// A message is a 32-bit length (of what follows, in the machine's order)
// and its bytes (replay_worker.h).
namespace {

constexpr std::size_t job_limit = 4u << 20;   // a demo is at most 384 KiB (lap_request.h)
constexpr std::size_t answer_limit = 192u << 20;   // a lap of a million frames' lines
constexpr int worker_fd = 3;

using Clock = std::chrono::steady_clock;

template <class T>
void put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool take(const std::string& in, std::size_t& at, T& value) {
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// The whole of data on fd by the deadline (none: blocking as it goes).
bool send_all(int fd, const std::string& data, const Clock::time_point* deadline) {
    std::size_t at = 0;
    while (at < data.size()) {
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, POLLOUT, 0};
            int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
        }
        ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

enum class Got { whole, closed, late };

Got read_all(int fd, char* into, std::size_t size, const Clock::time_point* deadline) {
    std::size_t at = 0;
    while (at < size) {
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return Got::late;
            pollfd p{fd, POLLIN, 0};
            int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return Got::late;
            if (ready < 0) return Got::closed;
        }
        ssize_t n = read(fd, into + at, size - at);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return Got::closed;
        at += static_cast<std::size_t>(n);
    }
    return Got::whole;
}

Got read_message(int fd, std::string& message, std::size_t limit, const Clock::time_point* deadline) {
    std::uint32_t size = 0;
    Got got = read_all(fd, reinterpret_cast<char*>(&size), sizeof size, deadline);
    if (got != Got::whole) return got;
    if (size > limit) return Got::closed;
    message.resize(size);
    return read_all(fd, message.data(), size, deadline);
}

std::string framed(const std::string& body) {
    std::string out;
    put(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

void limit(int resource, rlim_t soft, rlim_t hard) {
    struct rlimit r {
        soft, hard
    };
    setrlimit(resource, &r);
}

// --- the worker's side ------------------------------------------------------

// A line longer than the game's key script reader takes (read_key_script):
// the game refuses the demo with a message of its own.
bool has_a_line_too_long(const std::string& demo) {
    std::size_t length = 0;
    for (char c : demo) {
        length = c == '\n' ? 0 : length + 1;
        if (length > key_script_max_line) return true;
    }
    return false;
}

// A track is loaded again when its file is not the one loaded.
struct KeptTrack {
    ReplayTrack track;
    struct stat file {};
    std::string file_digest;   // of the track file loaded, for the ghost (verify.h)
};

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

KeptTrack* kept_track(std::map<std::string, KeptTrack>& kept, const std::string& dir) {
    struct stat now {};
    if (stat((dir + "/track").c_str(), &now) != 0) return nullptr;
    KeptTrack& k = kept[dir];
    if (k.track.game && same_file(k.file, now)) return &k;
    if (chdir(dir.c_str()) != 0 || !load_replay_track(k.track)) return nullptr;
    k.file = now;
    k.file_digest = track_file_digest("track");
    return &k;
}

std::string answer_text(ReplayAnswer::Kind kind, const std::vector<unsigned long long>& laps, const std::string& text) {
    ReplayAnswer a;
    a.kind = kind;
    a.laps = laps;
    (kind == ReplayAnswer::replayed ? a.ghost : a.why) = text;
    return framed(replay_answer_message(a));
}

std::string replay_one(std::map<std::string, KeptTrack>& kept, const std::string& message) {
    ReplayJob job;
    if (!read_replay_job(message, job))
        return answer_text(ReplayAnswer::for_the_game, {}, "the job was not one the worker reads");
    const std::string &dir = job.dir, &name = job.name, &demo = job.demo;
    const std::uint32_t lap = static_cast<std::uint32_t>(job.lap);

    std::vector<KeyEvent> keys;
    std::string error;
    if (has_a_line_too_long(demo) || !parse_key_script(demo, "demo", keys, error))
        return answer_text(ReplayAnswer::for_the_game, {}, "the game's key script reader refuses it");
    KeptTrack* track = kept_track(kept, dir);
    if (!track) return answer_text(ReplayAnswer::for_the_game, {}, "the track does not load here");

    std::vector<Player> frames;
    ReplayedLaps run = replay_motion(track->track, keys, job.last_frame, job.lap,
                                     [&frames](unsigned long long, const Player& p) { frames.push_back(p); });
    // The lap's frames as the game's trace holds them (%.17g gives each
    // double back exactly), numbered from 1.
    std::string ghost;
    if (run.laps.size() >= lap) {
        unsigned long long first = 0;
        for (std::uint32_t i = 0; i + 1 < lap; ++i) first += run.laps[i];
        std::vector<TracePoint> points;
        for (unsigned long long f = first + 1; f <= first + run.laps[lap - 1] && f <= frames.size(); ++f) {
            const Player& p = frames[f - 1];
            points.push_back(TracePoint{p.x, p.y, p.speed, p.heading, p.turn_rate, f - first, 0});
        }
        if (points.size() == run.laps[lap - 1]) ghost = lap_ghost_text(points, name, track->file_digest);
    }
    return answer_text(ReplayAnswer::replayed, run.laps, ghost);
}

}   // namespace

std::string replay_job_message(const ReplayJob& job) {
    std::string body;
    put(body, static_cast<std::uint32_t>(job.lap));
    put(body, static_cast<std::uint64_t>(job.last_frame));
    put(body, static_cast<std::uint32_t>(job.dir.size()));
    put(body, static_cast<std::uint32_t>(job.name.size()));
    return body + job.dir + job.name + job.demo;
}

bool read_replay_job(const std::string& body, ReplayJob& job) {
    std::size_t at = 0;
    std::uint32_t lap = 0, dir_size = 0, name_size = 0;
    std::uint64_t last_frame = 0;
    if (!take(body, at, lap) || !take(body, at, last_frame) || !take(body, at, dir_size) ||
        !take(body, at, name_size) || body.size() - at < std::uint64_t{dir_size} + name_size || lap < 1 ||
        lap > replay_lap_limit)
        return false;
    job.lap = static_cast<int>(lap);
    job.last_frame = last_frame;
    job.dir = body.substr(at, dir_size);
    job.name = body.substr(at + dir_size, name_size);
    job.demo = body.substr(at + dir_size + name_size);
    return true;
}

std::string replay_answer_message(const ReplayAnswer& answer) {
    std::string body;
    put(body, static_cast<std::uint8_t>(answer.kind));
    put(body, static_cast<std::uint32_t>(answer.laps.size()));
    for (unsigned long long lap : answer.laps) put(body, static_cast<std::uint64_t>(lap));
    return body + (answer.kind == ReplayAnswer::replayed ? answer.ghost : answer.why);
}

bool read_replay_answer(const std::string& body, ReplayAnswer& answer) {
    std::size_t at = 0;
    std::uint8_t kind = 0;
    std::uint32_t count = 0;
    if (!take(body, at, kind) || !take(body, at, count) || kind > ReplayAnswer::for_the_game ||
        count > (body.size() - at) / 8)
        return false;
    answer = ReplayAnswer{};
    answer.kind = static_cast<ReplayAnswer::Kind>(kind);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t frames = 0;
        take(body, at, frames);
        answer.laps.push_back(frames);
    }
    (answer.kind == ReplayAnswer::replayed ? answer.ghost : answer.why) = body.substr(at);
    return true;
}

int replay_worker_main(int argc, char** argv) {
    int cpu_seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    if (cpu_seconds <= 0) cpu_seconds = 31;
    std::string why;
    if (!close_replay_sandbox(why))
        std::fprintf(stderr, "hoverpad-server: replay worker %d: %s; under its limits alone\n",
                     static_cast<int>(getpid()), why.c_str());
    std::map<std::string, KeptTrack> kept;
    std::string job;
    while (read_message(worker_fd, job, job_limit, nullptr) == Got::whole) {
        // The CPU seconds of this lap, on top of those the worker has used.
        struct rusage used {};
        getrusage(RUSAGE_SELF, &used);
        rlim_t spent = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1);
        limit(RLIMIT_CPU, spent + static_cast<rlim_t>(cpu_seconds), RLIM_INFINITY);
        if (!send_all(worker_fd, replay_one(kept, job), nullptr)) break;
    }
    // Not through exit: nothing of the process is worth its handlers (the
    // sanitizers' leak check would need calls the filter refuses).
    _exit(0);
}

// --- the server's side ------------------------------------------------------

bool ReplayWorker::start() {
    end();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    std::string seconds = std::to_string(options_.cpu_seconds);
    const char* args[] = {options_.program.c_str(), "--replay-worker", seconds.c_str(), nullptr};
    std::vector<std::string> env = {"LC_ALL=C"};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    sigset_t none;
    sigemptyset(&none);
    pid_t parent = getpid();
    // vfork, as run_child: nothing of the server's threads is copied.
    pid_t pid = vfork();
    if (pid < 0) {
        close(pair[0]), close(pair[1]);
        return false;
    }
    if (pid == 0) {
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Ends with the thread that started it, when the server is killed too.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        int null_in = open("/dev/null", O_RDONLY), null_out = open("/dev/null", O_WRONLY);
        if (null_in < 0 || null_out < 0 || dup2(null_in, 0) < 0 || dup2(null_out, 1) < 0 ||
            dup2(pair[1], worker_fd) < 0)
            _exit(126);
        for (int fd = worker_fd + 1; fd < 1024; ++fd) close(fd);
        if (chdir("/") != 0) _exit(126);
        if (options_.address_space > 0)
            limit(RLIMIT_AS, static_cast<rlim_t>(options_.address_space), static_cast<rlim_t>(options_.address_space));
        limit(RLIMIT_FSIZE, 0, 0);
        limit(RLIMIT_NOFILE, 32, 32);
        limit(RLIMIT_CORE, 0, 0);
        signal(SIGPIPE, SIG_DFL);
        execve(args[0], const_cast<char* const*>(args), envp.data());
        _exit(127);
    }
    close(pair[1]);
    socket_ = pair[0];
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    return true;
}

void ReplayWorker::end() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
}

ReplayAnswer ReplayWorker::replay(const ReplayJob& job) {
    ReplayAnswer answer;
    if (pid_ <= 0 && !start()) {
        answer.why = "no replay worker could be started";
        return answer;
    }
    std::string body = replay_job_message(job);
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.timeout_ms);
    std::string message;
    Got got = Got::closed;
    if (body.size() <= job_limit && send_all(socket_, framed(body), &deadline))
        got = read_message(socket_, message, answer_limit, &deadline);
    else if (Clock::now() >= deadline) got = Got::late;
    if (got == Got::whole && read_replay_answer(message, answer)) return answer;
    // The worker is gone, late, or said what it cannot: it is not asked again.
    int status = 0;
    if (got != Got::late) {
        // Gone: its status says why (SIGXCPU at its CPU seconds).
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        close(socket_);
        socket_ = -1;
        pid_ = -1;
    } else {
        end();
    }
    bool out_of_time = got == Got::late || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU);
    answer.kind = out_of_time ? ReplayAnswer::too_long : ReplayAnswer::failed;
    answer.why = out_of_time           ? "out of time"
                 : WIFSIGNALED(status) ? "the replay worker ended on signal " + std::to_string(WTERMSIG(status))
                                       : "the replay worker ended";
    return answer;
}
