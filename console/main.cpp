// Entry point of the calculator.
#include "console/run.hpp"

int main() {
    return console::run_calculator();
}
