// A decoded picture as a standard .bmp file: the filter's own DIB behind a
// 14-byte file header; and such a file read back, as an image to encode.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/picture.h"

namespace vantor::host {

std::vector<uint8_t> encodeBmp(const Picture& picture);

// Whether `head` starts as a .bmp file does.
bool hasBmpSignature(std::span<const uint8_t> head);

// Reads an uncompressed indexed .bmp file (1, 4 or 8 bits), as encodeBmp
// writes them; throws Failure naming `name` for anything else.
Picture decodeBmp(std::span<const uint8_t> file, const std::string& name);

}  // namespace vantor::host
