// hoverpad-server: online leaderboards whose every lap is proven. Each lap
// sent is a demo the server replays with the game itself before it ranks
// it; the lap time is the one the replay measures. See docs/server.md.
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <httplib.h>

#include "server/replay_worker.h"
#include "server/routes.h"
#include "server/server_context.h"

#ifndef HOVERPAD_VERSION
#define HOVERPAD_VERSION "0"
#endif

namespace {

// This binary's path ("" when it cannot be told).
std::string this_binary() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    return exe;
}

std::string beside_this(const std::string& name) {
    std::string dir = this_binary();
    if (dir.empty()) return name;
    return dir.substr(0, dir.find_last_of('/') + 1) + name;
}

int die(const std::string& message, int status = 1) {
    std::fprintf(stderr, "hoverpad-server: %s\n", message.c_str());
    return status;
}

}   // namespace

int main(int argc, char** argv) {
    // The server started again as one of its own replay workers (replay_worker.h).
    if (argc >= 2 && std::strcmp(argv[1], "--replay-worker") == 0) return replay_worker_main(argc, argv);
    ServerOptions options;
    std::string error;
    if (!parse_server_options(argc, argv, options, error)) return die(error, 2);
    if (options.help) return std::printf("%s", server_usage().c_str()) < 0 ? 1 : 0;
    if (options.version) return std::printf("hoverpad-server %s\n", HOVERPAD_VERSION) < 0 ? 1 : 0;

    if (options.game.empty()) options.game = beside_this("hoverpad");
    if (access(options.game.c_str(), X_OK) != 0)
        return die(options.game + ": no game to replay demos with (--game FILE names the hoverpad binary)", 2);
    if (options.work.empty())
        options.work = std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    if (!options.site.empty() && access((options.site + "/.").c_str(), R_OK) != 0)
        return die(options.site + ": the site's folder cannot be read (--site DIR)", 2);
    for (const std::string& dir : options.tracks)
        if (access((dir + "/.").c_str(), R_OK) != 0) return die(dir + ": no folder of tracks there (--tracks DIR)", 2);

    // The replays run elsewhere: every path they are given is absolute.
    options.game = std::filesystem::absolute(options.game).lexically_normal().string();
    options.work = std::filesystem::absolute(options.work).lexically_normal().string();
    for (std::string& dir : options.tracks) dir = std::filesystem::absolute(dir).lexically_normal().string();

    ServedTracks tracks;
    std::vector<std::string> warnings;
    tracks.find(options.tracks, warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "hoverpad-server: %s\n", w.c_str());

    // The signals that end the server are taken by one thread, which stops it.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);

    StorageSource source(options.db);
    if (!source.prepare(error)) return die(error);
    StoragePool pool(source, static_cast<int>(options.db_connections));

    VerifyOptions verify;
    verify.game = options.game;
    verify.work_dir = options.work;
    verify.max_frames = static_cast<unsigned long long>(options.max_frames);
    verify.limits.timeout_ms = static_cast<int>(options.replay_seconds * 1000);
    verify.limits.cpu_seconds = static_cast<int>(options.replay_seconds + 1);
    verify.limits.address_space = options.replay_memory << 20;
    verify.full_replays = options.full_replays;
    // This binary by its path: under valgrind or a debugger /proc/self/exe is theirs.
    if (!this_binary().empty()) verify.worker.program = this_binary();
    verify.worker.address_space = verify.limits.address_space;
    verify.worker.cpu_seconds = verify.limits.cpu_seconds;
    verify.worker.timeout_ms = verify.limits.timeout_ms;
    Verifiers verifiers(source, tracks, verify);
    // Two a core it may run on (taskset, a container's CPUs): a verifier
    // waits on its replay worker and the database's disk as often as it works.
    cpu_set_t cpus;
    int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    verifiers.start(options.verifiers > 0 ? static_cast<int>(options.verifiers) : 2 * (cores > 0 ? cores : 1));

    Players players(static_cast<int>(options.key_iterations));
    RateLimit by_address(static_cast<double>(options.rate_address), static_cast<double>(options.rate_address));
    RateLimit by_player(static_cast<double>(options.rate_player), static_cast<double>(options.rate_player));
    ServerContext context{options, tracks, pool, verifiers, players, by_address, by_player};

    httplib::Server server;
    long long threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server.set_payload_max_length(1024 * 1024);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_timeout(5);
    add_routes(server, context);
    // cpp-httplib listens with a backlog of 5, which drops connections when
    // hundreds come at once: the socket is listened on again with a longer one.
    int listening = -1;
    server.set_socket_options([&listening](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });

    int port = static_cast<int>(options.port);
    if (port == 0) port = server.bind_to_any_port(options.listen.c_str());
    else if (!server.bind_to_port(options.listen.c_str(), port)) port = -1;
    if (port <= 0)
        return die("cannot listen on " + options.listen + ":" + std::to_string(options.port) +
                   " (taken, or not an address of this machine)");
    if (listening >= 0) listen(listening, 1024);
    std::printf("hoverpad-server: listening on http://%s:%d/ with %zu tracks, database %s\n", options.listen.c_str(),
                port, tracks.all().size(), source.is_postgres() ? "PostgreSQL" : options.db.c_str());
    std::fflush(stdout);

    std::thread stopper([&server, stops] {
        int signal_number = 0;
        sigwait(&stops, &signal_number);
        server.stop();
    });
    server.listen_after_bind();
    // Stopped by a signal (or the listener failed): the replays under way end first.
    verifiers.stop();
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return 0;
}
