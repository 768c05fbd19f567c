// make_page_options: the settings the web page takes, as JSON on standard
// output: every entry of the option table (platform/host/run/options.h)
// whose `where` has the page's bit, with its kind, range, help and whether
// it is kept between runs (the page keeps those in the browser). ./web writes
// it as the site's options.json; the page reads its address's parameters and
// its settings by it.
//
// Usage: make_page_options > options.json

#include <cstdio>
#include <string>

#include "platform/host/run/options.h"

namespace {

std::string json_text(const char* text) {
    std::string out = "\"";
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        if (static_cast<unsigned char>(*c) < 0x20) continue;
        out += *c;
    }
    return out + "\"";
}

const char* kind_name(OptionKind kind) {
    switch (kind) {
    case OptionKind::flag: return "flag";
    case OptionKind::number: return "number";
    case OptionKind::text: return "text";
    case OptionKind::flag_text: return "flag_text";
    }
    return "flag";
}

}   // namespace

int main() {
    const Options defaults;
    std::string out = "[\n";
    bool first = true;
    for (const OptionEntry& e : option_table()) {
        if (!(e.where & where_page)) continue;
        out += first ? "" : ",\n";
        first = false;
        out += " {\"name\": " + json_text(e.name) + ", \"kind\": \"" + kind_name(e.kind) + "\"";
        if (e.kind == OptionKind::number)
            out += ", \"low\": " + std::to_string(e.low) + ", \"high\": " + std::to_string(e.high) +
                   ", \"default\": " + option_value_text(e, defaults) +
                   (e.low_means ? ", \"low_means\": " + json_text(e.low_means) : std::string());
        out += std::string(", \"config\": ") + (e.config ? "true" : "false") + ", \"help\": " + json_text(e.help) + "}";
    }
    out += "\n]\n";
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
