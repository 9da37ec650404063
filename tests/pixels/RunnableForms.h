#pragma once
// The forms of the frame routines that this processor can run, each to be
// compared with the plain reference.

#include <string>
#include <vector>

#include "platform/CodeForm.h"

inline std::vector<CodeForm> RunnableForms() {
    std::vector<CodeForm> forms;
    for (CodeForm form : {CodeForm::Plain, CodeForm::Avx2}) {
        if (CanRun(form)) forms.push_back(form);
    }
    return forms;
}

inline std::string NameOf(CodeForm form) {
    return form == CodeForm::Plain ? "plain" : "avx2";
}
