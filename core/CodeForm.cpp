/*
 * Answers which code forms can run here: AVX2 is asked of the processor at run time, wasm SIMD is
 * settled when the code is compiled.
 */
#include "core/CodeForm.h"

bool CanRun(CodeForm form) {
    switch (form) {
        case CodeForm::Plain:
            return true;
        case CodeForm::Avx2:
#if defined(__x86_64__) || defined(__i386__)
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
        case CodeForm::WasmSimd:
#if defined(__wasm_simd128__)
            return true;
#else
            return false;
#endif
    }
    return false;
}

CodeForm BestCodeForm() {
    // Worked out on the first call only; later calls return the stored choice.
    static const CodeForm best = CanRun(CodeForm::Avx2)       ? CodeForm::Avx2
                                 : CanRun(CodeForm::WasmSimd) ? CodeForm::WasmSimd
                                                              : CodeForm::Plain;
    return best;
}
