#pragma once
// What the recorder's command line asks for, as a plain struct; no Qt.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "picture/PictureFit.h"

struct RecorderOptions {
    // What --size gives: the size of the picture the effects play on.
    struct Size {
        int width = 0;
        int height = 0;
    };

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
    std::optional<Size> size;  // none: the stored picture's size
    uint32_t seed = 0;         // where the random source starts; 0 as the program
    bool grey = false;         // a colour picture turned grey
    int scale = 1;             // 1..8, for every file output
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
