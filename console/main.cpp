// Entry point of the calculator.
#include <cstdlib>

#include "bignum/context.hpp"
#include "console/run.hpp"

// The first context, made before the run starts; `result` is made under it.
[[maybe_unused]] bignum::NumberContext* const startup_context = bignum::mirsys(150, 0x80000000u);

int main() {
    std::atexit(console::check_output_at_exit);
    return console::run();
}
