#pragma once
// What the recorder's command line asks for, as a plain struct; no Qt.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

enum class PictureFit { Cover, Contain };

struct RecorderOptions {
    bool help = false;
    bool version = false;
    bool checksums = false;
    std::string framesDir;           // empty: no PNG frames
    std::string gifFile;             // empty: no GIF
    std::string webpFile;            // empty: no WebP
    std::string videoFile;           // empty: no video; else ends in .mp4, .webm or .mkv
    std::optional<int> webpQuality;  // 0..100 for lossy; none: lossless
    std::string pictureFile;         // empty: the stored picture
    PictureFit fit = PictureFit::Cover;
    bool grey = false;  // a colour picture turned grey
    int scale = 1;      // 1..8, for every file output
    int64_t maxFrames = 100000;
    bool show = false;
    bool verbose = false;  // a helper program's own messages below a failure
    std::string script;    // a path, or "-" for standard input

    bool WritesFiles() const {
        return !framesDir.empty() || !gifFile.empty() || !webpFile.empty() || !videoFile.empty();
    }
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
