// Test support for the output fault tests: small pictures and archives made
// with the authoring library, and a look for work left in progress.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"

namespace vantor::test {

inline std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// An LFG picture of noisy pixels, different for each seed.
inline std::vector<uint8_t> lfgOf(unsigned seed, uint32_t width = 16, uint32_t height = 6) {
    std::mt19937 random(seed);
    authoring::LfgImage image;
    for (auto& c : image.palette) {
        c = {static_cast<uint8_t>(random() % 16), static_cast<uint8_t>(random() % 16),
             static_cast<uint8_t>(random() % 16)};
    }
    image.width = width;
    image.height = height;
    for (uint32_t i = 0; i < width * height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(random() % 16));
    }
    return authoring::writeLfg(image);
}

inline std::vector<uint8_t> lf2Of(unsigned seed) {
    std::mt19937 random(seed);
    authoring::Lf2Image image;
    for (int i = 0; i < 40; ++i) {
        image.palette.push_back({static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                 static_cast<uint8_t>(random())});
    }
    image.width = 12;
    image.height = 5;
    for (uint32_t i = 0; i < image.width * image.height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(random() % 40));
    }
    return authoring::writeLf2(image);
}

// Every file below `folder` whose name shows it was vantor's work in
// progress.
inline std::vector<std::filesystem::path> leftovers(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".vantor-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The lines of `text` that hold `part`.
inline std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos) found.push_back(line);
        start = end + 1;
    }
    return found;
}

}  // namespace vantor::test
