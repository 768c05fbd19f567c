// Laps replayed by the motion replay (extras/motion_replay.h) in worker
// processes of the server's own, never in the server: the server's binary
// started again as `hoverpad-server --replay-worker SECONDS`, which replays
// the laps it is sent on a socket (its descriptor 3) one at a time and
// keeps each track it has loaded. A worker runs under the limits a replay
// of the game has (address space, no file that grows, few descriptors, no
// core; CPU seconds a lap) and behind a system call filter
// (replay_sandbox.h): it can read, and write only to what it holds. A
// fault in replaying a hostile demo ends the worker, and the next lap
// starts another.
//
// What the motion replay cannot take as the game would, it hands back for
// the game to replay in a child process (verify.h): a demo the game's key
// script reader would refuse (the game's own message is the one to give),
// a track that does not load in the worker.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct ReplayJob {
    std::string dir;   // the track's folder, absolute
    std::string name;   // the track's name, for the ghost
    std::string demo;   // the key script's text
    int lap = 1;
    unsigned long long last_frame = 0;   // --frames
};

struct ReplayAnswer {
    enum Kind {
        replayed,   // laps (up to `lap`) and the ghost of lap `lap`, if driven
        for_the_game,   // the game replays it (why says what the motion replay could not take)
        too_long,   // the time limit, or the CPU seconds, ran out
        failed,   // the worker ended or could not be started (why)
    } kind = failed;
    std::vector<unsigned long long> laps;
    std::string ghost;   // lap `lap` as a ghost file (verify.h's lap_ghost_text)
    std::string why;
};

struct WorkerOptions {
    std::string program = "/proc/self/exe";   // the server's binary (a test names it)
    long long address_space = 1024LL << 20;   // 0: none
    int cpu_seconds = 31;   // a lap
    int timeout_ms = 30000;   // a lap, wall clock
};

// One worker process, started when first asked and again after it failed;
// used by one thread at a time.
class ReplayWorker {
public:
    explicit ReplayWorker(const WorkerOptions& options) : options_(options) {}
    ~ReplayWorker() { end(); }
    ReplayWorker(const ReplayWorker&) = delete;
    ReplayWorker& operator=(const ReplayWorker&) = delete;

    // Starts the process now (a pool starts its workers before the first lap).
    bool start();
    ReplayAnswer replay(const ReplayJob& job);
    pid_t pid() const { return pid_; }

private:
    void end();
    WorkerOptions options_;
    pid_t pid_ = -1;
    int socket_ = -1;
};

// The messages between them, without the length before each: a job is
// lap (32 bits), last frame (64), the folder's and the name's lengths (32
// each), the folder, the name, the demo; an answer its kind (8 bits, replayed
// or for_the_game), the number of laps (32), each lap's frames (64), then
// the ghost or the reason; numbers as the machine has them. A reader takes
// only a message of that form (lap 1 to replay_lap_limit), false otherwise.
constexpr unsigned replay_lap_limit = 1000000;
std::string replay_job_message(const ReplayJob& job);
bool read_replay_job(const std::string& body, ReplayJob& job);
std::string replay_answer_message(const ReplayAnswer& answer);
bool read_replay_answer(const std::string& body, ReplayAnswer& answer);

// The worker's side: `hoverpad-server --replay-worker SECONDS` (argv[2]).
// Serves laps on descriptor 3 until it closes.
int replay_worker_main(int argc, char** argv);
