/*
 * Holds one callback for the process, emptied before it runs, so a nested host_lost() does
 * nothing.
 */
#include "platform/host/run/lost_host.h"

#include <utility>

namespace {
std::function<void()> commit_outputs;
}

void on_host_lost(std::function<void()> commit) { commit_outputs = std::move(commit); }

void host_lost() {
    std::function<void()> commit = std::move(commit_outputs);
    commit_outputs = nullptr;   // once
    if (commit) commit();
}
