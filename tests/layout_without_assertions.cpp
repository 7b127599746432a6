// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The records' layout in a file built without assertions, whatever the build type.
#ifndef NDEBUG
#define NDEBUG
#endif
#include "layout_probe.hpp"

namespace testing_support {

Layout layout_without_assertions() {
    return layout_in_this_file();
}

}  // namespace testing_support
