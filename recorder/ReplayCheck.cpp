/*
 * Compares a second play with the first by a running count. Matches is called once per frame and
 * stops at nothing itself; EndsAlike then compares the totals, which catches a second play that
 * stopped early with all its frames matching.
 */
#include "recorder/ReplayCheck.h"

namespace {

const char* const Consequence = ": the GIF's colours, chosen on the first play, would not fit";

}  // namespace

bool ReplayCheck::Matches(const ShownFrameKey& frame) {
    // Counts from 1, and counts a mismatch too, so frame 1 is compared with first_[0]; with three
    // remembered frames, a fourth fails on the length test before first_ is indexed.
    const std::size_t number = ++seen_;
    if (number <= first_.size() && first_[number - 1] == frame) {
        return true;
    }
    failure_ = number <= first_.size()
                   ? "the script's second play showed frame " + std::to_string(number) +
                         " unlike its first play"
                   : "the script's second play showed more frames than its first (" +
                         std::to_string(first_.size()) + ")";
    failure_ += Consequence;
    return false;
}

bool ReplayCheck::EndsAlike() {
    if (seen_ == first_.size()) {
        return true;
    }
    failure_ = "the script's second play showed " + std::to_string(seen_) +
               " frames, its first play " + std::to_string(first_.size()) + Consequence;
    return false;
}
