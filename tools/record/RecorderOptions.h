#pragma once
// The recorder's command line, read without any Qt.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct RecorderOptions {
    bool help = false;
    bool checksums = false;
    std::string framesDir;  // empty: no PNG frames
    std::string gifFile;    // empty: no GIF
    int64_t maxFrames = 100000;
    bool show = false;
    std::string script;  // a path, or "-" for standard input
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name. Throws UsageError.
RecorderOptions ParseRecorderOptions(std::span<const std::string_view> arguments);

// What --help prints.
std::string RecorderUsage();
