#pragma once
// The forms of the frame routines that this processor can run, each to be
// compared with the plain reference.

#include <string>
#include <vector>

#include "core/CodeForm.h"

inline std::vector<CodeForm> RunnableForms() {
    std::vector<CodeForm> forms;
    for (CodeForm form : {CodeForm::Plain, CodeForm::Avx2}) {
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
    return form == CodeForm::Plain ? "plain" : "avx2";
}
