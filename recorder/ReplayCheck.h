#pragma once
// A script played twice in one process must show the same frames both
// times: the colour GIF's palette comes from the first play and is used on
// the second. Each frame of the first play is kept as its size, format and
// CRC-32 (16 bytes however large the frame). No Qt.

#include <cstdint>
#include <string>
#include <vector>

struct ShownFrameKey {
    int width = 0;
    int height = 0;
    int format = 0;  // how its pixels are stored, as the display gives it
    uint32_t crc = 0;
    bool operator==(const ShownFrameKey&) const = default;
};

class ReplayCheck {
public:
    // The first play's next frame.
    void Remember(const ShownFrameKey& frame) { first_.push_back(frame); }
    [[nodiscard]] int64_t Remembered() const { return static_cast<int64_t>(first_.size()); }

    // The second play's next frame: false, with Failure() saying how, when
    // it is not the first play's frame of that number.
    bool Matches(const ShownFrameKey& frame);
    // After the second play: false, with Failure() set, unless it showed as
    // many frames as the first.
    bool EndsAlike();
    [[nodiscard]] const std::string& Failure() const { return failure_; }

private:
    std::vector<ShownFrameKey> first_;
    std::size_t seen_ = 0;
    std::string failure_;
};
