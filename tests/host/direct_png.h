// Test support: PNGs in full colour, as a paint program saves an edited
// picture, written with the same PNG library vantor uses.
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture.h"

namespace vantor::test {

// An 8-bit RGB PNG, or RGBA with `alphas` (one a pixel) when given.
std::vector<uint8_t> directPng(uint32_t width, uint32_t height,
                               const std::vector<host::Rgb>& colours,
                               const std::vector<uint8_t>& alphas = {});

}  // namespace vantor::test
