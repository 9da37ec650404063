#pragma once
// The busiest frame routines come in two forms with bit-identical results: a
// portable one and one written for AVX2's eight-lane gathers. The program
// picks once, by what the processor can run; the tests run both.

enum class CodeForm { Portable, Avx2 };

// Whether this processor can run the form.
bool CanRun(CodeForm form);

// Avx2 where the processor has it, otherwise Portable.
CodeForm BestCodeForm();
