// The operation flows the menu dispatches to.
#pragma once

namespace console {

// Runs the two-operand flow for menu choice `choice` when it names one (a, s, m, d, g);
// returns false, having done nothing, otherwise.
bool run_two_operand_flow(char choice);

}  // namespace console
