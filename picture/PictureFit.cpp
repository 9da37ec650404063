/*
 * Compares the whole word, case included, so "Cover" names no fit.
 */
#include "picture/PictureFit.h"

std::optional<PictureFit> PictureFitNamed(std::string_view name) {
    if (name == "cover") {
        return PictureFit::Cover;
    }
    if (name == "contain") {
        return PictureFit::Contain;
    }
    return std::nullopt;
}
