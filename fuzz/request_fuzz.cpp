// libFuzzer target: what hoverpad-server reads of a request (the lap's JSON,
// a static file's path) on any input; the promises checked are in
// fuzz/server_harness.h. The site is a small folder made here, with a link
// out of it.
#include "fuzz_target.h"
#include "server_harness.h"

namespace {

std::string site;

std::string run(const std::uint8_t* data, std::size_t size) {
    return fuzz_harness::run_request_input(data, size, site);
}

}   // namespace

const fuzz_harness::Target fuzz_harness::fuzz_target = {"request", true, run,
                                                        [] { site = fuzz_harness::make_request_site(); }};
