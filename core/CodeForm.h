#pragma once
// The busiest frame routines come in several forms with bit-identical results:
// the plain rule, written for a reader and run where nothing faster can run,
// a fast form written for AVX2, and for the water, fades, ink and turned
// frames one written for wasm SIMD, which only the web build has. The program
// picks once, by what the processor (or the build) can run; the tests run
// every form against the plain one.

enum class CodeForm { Plain, Avx2, WasmSimd };

// Whether this processor can run the form.
bool CanRun(CodeForm form);

// Avx2 or WasmSimd where there is one, otherwise Plain. Routines without a
// WasmSimd form run their plain rule for it.
CodeForm BestCodeForm();
