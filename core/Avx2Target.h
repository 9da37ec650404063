#pragma once
// Marks a function of a fast form as compiled for AVX2; the rest of its file,
// and every inline function its headers bring in, is compiled for any
// processor. Per function rather than per file: a file-wide target would also
// compile the inline functions of headers included after it for AVX2, and the
// linker may keep that copy for the whole program. Only a fast form's own
// functions carry it, on declaration and definition alike, and they are called
// only where CanRun(CodeForm::Avx2).

#if defined(__x86_64__)
#define VORLUME_AVX2 __attribute__((target("avx2")))
#else
#define VORLUME_AVX2
#endif
