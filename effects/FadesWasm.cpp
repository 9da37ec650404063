// The fades' byte loops in wasm SIMD, 64 bytes at a time and then 16.
//
// Clang does vectorise the plain loop for wasm, behind a run-time check that
// the images do not overlap; this form needs no check and takes four vectors
// a step, about a fifth faster at the picture's size. Each vector is read whole
// before it is written, so a source that is the target reads the same bytes
// the plain loop does. The bytes that fill no vector are left to one vector
// over the last 16 bytes of the block, which rewrites some bytes already
// written with the same values: min and max give the same byte again when the
// source is the target, and when it is not, they read only the source. Blocks
// of fewer than 16 bytes go one by one.

#include "effects/FadesWasm.h"

#include <wasm_simd128.h>

namespace {

constexpr std::size_t VectorBytes = 16;
constexpr std::size_t Unrolled = 4;

template <v128_t (*limit)(v128_t, v128_t), uint8_t (*limitByte)(uint8_t, uint8_t)>
void LimitBytes(const uint8_t* from, uint8_t* to, std::size_t count, uint8_t level) {
    if (count < VectorBytes) {
        for (std::size_t k = 0; k < count; ++k) {
            to[k] = limitByte(from[k], level);
        }
        return;
    }
    const v128_t levels = wasm_u8x16_splat(level);
    std::size_t k = 0;
    for (; k + Unrolled * VectorBytes <= count; k += Unrolled * VectorBytes) {
        const v128_t a = wasm_v128_load(from + k);
        const v128_t b = wasm_v128_load(from + k + VectorBytes);
        const v128_t c = wasm_v128_load(from + k + 2 * VectorBytes);
        const v128_t d = wasm_v128_load(from + k + 3 * VectorBytes);
        wasm_v128_store(to + k, limit(a, levels));
        wasm_v128_store(to + k + VectorBytes, limit(b, levels));
        wasm_v128_store(to + k + 2 * VectorBytes, limit(c, levels));
        wasm_v128_store(to + k + 3 * VectorBytes, limit(d, levels));
    }
    for (; k + VectorBytes <= count; k += VectorBytes) {
        wasm_v128_store(to + k, limit(wasm_v128_load(from + k), levels));
    }
    if (k < count) {
        const std::size_t last = count - VectorBytes;
        wasm_v128_store(to + last, limit(wasm_v128_load(from + last), levels));
    }
}

uint8_t LowerByte(uint8_t v, uint8_t level) {
    return v < level ? v : level;
}

uint8_t RaiseByte(uint8_t v, uint8_t level) {
    return v > level ? v : level;
}

}  // namespace

void LowerBytesWasm(const uint8_t* from, uint8_t* to, std::size_t count, uint8_t level) {
    LimitBytes<wasm_u8x16_min, LowerByte>(from, to, count, level);
}

void RaiseBytesWasm(const uint8_t* from, uint8_t* to, std::size_t count, uint8_t level) {
    LimitBytes<wasm_u8x16_max, RaiseByte>(from, to, count, level);
}
