// The inputs a fuzz target's replay test goes through: the kept findings in
// <regressions>/<target>/ and the seeds in fuzz/corpus/<target>/, each
// folder in name order, with a test name for each made of what it is.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

struct FuzzInput {
    std::string target;
    std::filesystem::path path;
    bool kept;   // a finding, not a seed
};

inline std::vector<FuzzInput> fuzz_inputs(std::initializer_list<const char*> targets, const char* regressions) {
    namespace fs = std::filesystem;
    std::vector<FuzzInput> all;
    for (const char* target : targets)
        for (bool kept : {true, false}) {
            fs::path dir = fs::path(HOVERPAD_SOURCE_DIR) / (kept ? regressions : "fuzz/corpus") / target;
            std::error_code none;
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(dir, none))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) all.push_back({target, f, kept});
        }
    return all;
}

inline std::string fuzz_input_bytes(const FuzzInput& input) {
    std::ifstream in(input.path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string fuzz_input_name(const testing::TestParamInfo<FuzzInput>& info) {
    std::string name =
        info.param.target + (info.param.kept ? "_regression_" : "_seed_") + info.param.path.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}
