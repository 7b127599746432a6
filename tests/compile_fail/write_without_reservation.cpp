// Writes into a number's words: with MQF_SKIP_RESERVATION = 0 through the reservation, the
// one way there is, which compiles; with 1 to 4 by a way that skips it, each of which must
// not compile (tests/CMakeLists.txt builds each form and expects exactly that).
#include <cstdint>
#include <optional>

#include "bignum/scratch.hpp"

namespace bignum {

void write_one(NumberContext* ctx, BigNum x) {
    const Destination destination(x, ctx->capacity_words);
#if MQF_SKIP_RESERVATION == 0
    // The reservation: an Output of one word once the room test has passed.
    const std::optional<Output> out = destination.reserve(1);
    if (!out) return;
    out->words()[0] = 1;
    const ResultWords result(ctx, destination, 2);
    if (result) result.output().words()[1] = 0;
    ScratchClaim claim(ctx, scratch_result);
    claim.output(1).words()[0] = 1;
#elif MQF_SKIP_RESERVATION == 1
    destination.words()[0] = 1;  // the number's words, no room test
#elif MQF_SKIP_RESERVATION == 2
    const Output out(x->magnitude, 1);  // an Output made by hand
    out.words()[0] = 1;
#elif MQF_SKIP_RESERVATION == 3
    const ResultWords result(ctx, destination, 2);
    result.words()[0] = 1;  // a result's words apart from its Output
#elif MQF_SKIP_RESERVATION == 4
    ScratchClaim claim(ctx, scratch_result);
    claim.words(1)[0] = 1;  // a scratch number's words apart from its Output
#endif
    destination.set_integer(1, false);
}

}  // namespace bignum
