// The number kit: contexts, numbers, the routine trace and error report, decimal text input
// and output, and arithmetic. Include this header to use the kit.
#pragma once

#include "arith.hpp"
#include "context.hpp"
#include "number.hpp"
#include "prime.hpp"
#include "text.hpp"
#include "trace.hpp"
