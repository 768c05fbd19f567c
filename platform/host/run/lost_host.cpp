#include "platform/host/run/lost_host.h"

namespace {
void (*commit_outputs)() = nullptr;
}

void on_host_lost(void (*commit)()) { commit_outputs = commit; }

void host_lost() {
    void (*commit)() = commit_outputs;
    commit_outputs = nullptr;   // once
    if (commit) commit();
}
