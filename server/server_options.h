// hoverpad-server's command line: one table (server_options.cpp) makes the
// parser and --help.
#pragma once
#include <string>
#include <vector>

struct ServerOptions {
    std::string db = "hoverpad-server.db";   // a SQLite file, or a postgresql:// URL
    std::string listen = "127.0.0.1";
    long long port = 8019;   // 0: any free port (the line printed at start names it)
    std::vector<std::string> tracks;   // --tracks DIR, each DIR/NAME/ a track
    std::string site;   // the page's folder, served as static files
    std::string game;   // the hoverpad binary ("": the one beside the server)
    std::string work;   // where replays run ("": $TMPDIR, else /tmp)
    long long verifiers = 0;   // verification threads (0: two a core)
    long long threads = 64;   // requests served at once
    long long db_connections = 32;   // the requests' connections to the database, at most
    long long rate_address = 30;   // laps a minute an address may send
    long long rate_player = 10;   // laps a minute under one name
    long long key_iterations = 100000;   // PBKDF2's for a new player's key
    long long max_frames = 100000;   // a demo is replayed this far at most
    long long replay_seconds = 30;   // a replay's wall-clock limit
    long long replay_memory = 1024;   // a replay's address space, MiB (0: none)
    long long wait_seconds = 60;   // a request waits this long for its lap's outcome
    bool full_replays = false;   // every lap replayed by the game in a child process
    bool help = false, version = false;
};

// Parses argv; false with a one-line message.
bool parse_server_options(int argc, char** argv, ServerOptions& options, std::string& error);
std::string server_usage();
