#pragma once
// The busiest frame routines come in two forms with bit-identical results:
// the plain rule, written for a reader and run where the processor lacks
// AVX2, and a fast form written for AVX2. The program picks once, by what the
// processor can run; the tests run every form against the plain one.

enum class CodeForm { Plain, Avx2 };

// Whether this processor can run the form.
bool CanRun(CodeForm form);

// Avx2 where the processor has it, otherwise Plain.
CodeForm BestCodeForm();
