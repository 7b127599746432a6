// Entry point of the calculator.
#include <cstdlib>

#include "console/run.hpp"

int main() {
    // First, so that a lost line of any report, the start-up's included, is noticed.
    std::atexit(console::check_output_at_exit);
    console::start_up();
    return console::run();
}
