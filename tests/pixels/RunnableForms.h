#pragma once
// The forms of the frame routines that this processor can run, each to be
// compared with the plain reference.

#include <string>
#include <vector>

#include "core/CodeForm.h"

inline std::vector<CodeForm> RunnableForms() {
    std::vector<CodeForm> forms;
    for (CodeForm form : {CodeForm::Plain, CodeForm::Avx2, CodeForm::WasmSimd}) {
        if (CanRun(form)) forms.push_back(form);
    }
    return forms;
}

// The forms besides the plain one, each to be compared with it.
inline std::vector<CodeForm> FastForms() {
    std::vector<CodeForm> forms = RunnableForms();
    std::erase(forms, CodeForm::Plain);
    return forms;
}

inline std::string NameOf(CodeForm form) {
    switch (form) {
        case CodeForm::Plain:
            return "plain";
        case CodeForm::Avx2:
            return "avx2";
        case CodeForm::WasmSimd:
            return "wasm simd";
    }
    return "?";
}
