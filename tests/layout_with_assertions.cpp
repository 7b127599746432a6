// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The records' layout in a file built with assertions, whatever the build type.
#undef NDEBUG
#include "layout_probe.hpp"

namespace testing_support {

Layout layout_with_assertions() {
    return layout_in_this_file();
}

}  // namespace testing_support
