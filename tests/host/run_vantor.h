// Test support: the built vantor program run as a user runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace vantor::test {

struct Run {
    int status;
    std::string out;
    std::string err;
};

// Runs vantor with `args` in folder `cwd`; `environment` holds extra
// NAME=value settings.
Run runVantor(const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const std::vector<std::string>& environment = {},
              const std::string& program = VANTOR_TEST_PROGRAM);

// A test that runs vantor in a private folder, on files it puts there.
class VantorInFolder : public testing::Test {
protected:
    TempDir dir;

    test::Run run(const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {}) const {
        return runVantor(args, dir.path(), env);
    }
    // Answers the file's full path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        return dir.write(name, bytes);
    }
    std::vector<uint8_t> read(const std::string& name) const { return readFile(dir.path() / name); }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(dir.path() / name);
    }
};

}  // namespace vantor::test
