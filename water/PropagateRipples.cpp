// The full wave step: its plain form and the choice of the form that runs
// (PropagateRipplesRule.h gives the rule).

#include "water/PropagateRipples.h"

#include "water/HeightField.h"
#include "water/PropagateRipplesAvx2.h"
#include "water/PropagateRipplesRule.h"
#include "water/PropagateRipplesWasm.h"

namespace {

using RippleRule::Pages;

// Writing through the field's own accessors marks both pages wholly moved, as
// a full step should: the record of moved tiles learns nothing from it.
Pages FieldPages() {
    return {HeightField.Cells(CurrentPage), HeightField.Cells(NextPage), HeightField.Columns(),
            HeightField.Rows()};
}

// Every cell at least two cells inside the field: 2..274 x 2..183 in the window's.
void PropagateRipplesTwelvePlain(const Pages& pages) {
    for (int x = 2; x <= pages.columns - 3; ++x) {
        RippleRule::TwelveColumn(pages, x, 2, pages.rows - 3);
    }
}

// Every cell inside the outermost ring: 1..275 x 1..184 in the window's.
void PropagateRipplesFourPlain(const Pages& pages) {
    for (int x = 1; x <= pages.columns - 2; ++x) {
        RippleRule::FourColumn(pages, x, 1, pages.rows - 2);
    }
}

}  // namespace

void PropagateRipplesTwelve() {
    PropagateRipplesTwelve(BestCodeForm());
}

void PropagateRipplesFour() {
    PropagateRipplesFour(BestCodeForm());
}

void PropagateRipplesTwelve([[maybe_unused]] CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2 && PropagateRipplesTwelveAvx2()) {
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd && PropagateRipplesTwelveWasm()) {
        return;
    }
#endif
    PropagateRipplesTwelvePlain(FieldPages());
}

void PropagateRipplesFour([[maybe_unused]] CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2 && PropagateRipplesFourAvx2()) {
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd && PropagateRipplesFourWasm()) {
        return;
    }
#endif
    PropagateRipplesFourPlain(FieldPages());
}

void PropagateRipples(RippleNeighbourhood neighbourhood) {
    if (neighbourhood == RippleNeighbourhood::Twelve) {
        PropagateRipplesTwelve();
    } else {
        PropagateRipplesFour();
    }
}
