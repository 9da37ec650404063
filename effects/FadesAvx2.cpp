// The fades' byte loops, 32 bytes at a time.
//
// A plain byte loop is not vectorised at -O2: the compiler will not add the
// run-time overlap check it would need (the source may be the target itself,
// so the images cannot be declared apart). GCC's vector type makes each step
// one vpminub or vpmaxub over 32 bytes; the bytes that do not fill a vector
// go one by one. The tests compare both forms with the plain rule at every
// level, for blocks of fewer, exactly and more than 32 bytes, and with the
// source as the target.

#include "effects/FadesAvx2.h"

namespace {

using Bytes = uint8_t __attribute__((vector_size(32), aligned(1), may_alias));

}  // namespace

VORLUME_AVX2 void LowerBytesAvx2(const uint8_t* from, uint8_t* to, std::size_t count,
                                 uint8_t level) {
    const Bytes levels = Bytes{} + level;
    std::size_t k = 0;
    for (; k + sizeof(Bytes) <= count; k += sizeof(Bytes)) {
        const Bytes v = *reinterpret_cast<const Bytes*>(from + k);
        *reinterpret_cast<Bytes*>(to + k) = v < levels ? v : levels;
    }
    for (; k < count; ++k) {
        to[k] = from[k] < level ? from[k] : level;
    }
}

VORLUME_AVX2 void RaiseBytesAvx2(const uint8_t* from, uint8_t* to, std::size_t count,
                                 uint8_t level) {
    const Bytes levels = Bytes{} + level;
    std::size_t k = 0;
    for (; k + sizeof(Bytes) <= count; k += sizeof(Bytes)) {
        const Bytes v = *reinterpret_cast<const Bytes*>(from + k);
        *reinterpret_cast<Bytes*>(to + k) = v > levels ? v : levels;
    }
    for (; k < count; ++k) {
        to[k] = from[k] > level ? from[k] : level;
    }
}
