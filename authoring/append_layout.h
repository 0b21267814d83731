// Appending a fixed byte layout (frame/byte_layout.h) to a file being written.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/byte_layout.h"

namespace vantor::authoring {

template <class Layout>
void appendLayout(std::vector<uint8_t>& out, const Layout& layout) {
    const size_t at = out.size();
    out.resize(at + sizeof(Layout));
    storeLayout(layout, out.data() + at);
}

}  // namespace vantor::authoring
