// What the routes share: the options, the tracks served, the database's
// connections, the verification threads, the players and the rate limits.
#pragma once
#include "server/players.h"
#include "server/rate_limit.h"
#include "server/served_tracks.h"
#include "server/server_options.h"
#include "server/storage.h"
#include "server/verifiers.h"

struct ServerContext {
    const ServerOptions& options;
    const ServedTracks& tracks;
    StoragePool& pool;
    Verifiers& verifiers;
    Players& players;
    RateLimit& by_address;
    RateLimit& by_player;
};
