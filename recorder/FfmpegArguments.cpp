#include "recorder/FfmpegArguments.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

std::string VideoContainerOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string extension(name.substr(dot + 1));
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mp4" || extension == "webm" || extension == "mkv") {
        return extension;
    }
    return {};
}

std::vector<std::string> FfmpegArguments(std::string_view container, int width, int height,
                                         const std::string& outputPath) {
    std::vector<std::string> arguments = {
        "-hide_banner", "-loglevel",   "error",
        "-f",           "rawvideo",    "-pix_fmt",
        "gray",         "-video_size", std::to_string(width) + "x" + std::to_string(height),
        "-framerate",   "60",          "-i",
        "pipe:0"};
    // H.264 and VP9 players want 4:2:0 colour, which needs even sides: an odd
    // side gets one black line more.
    const std::vector<std::string> evenSides = {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt",
                                                "yuv420p"};
    if (container == "mp4") {
        arguments.insert(arguments.end(), evenSides.begin(), evenSides.end());
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-f", "mp4"});
    } else if (container == "webm") {
        arguments.insert(arguments.end(), evenSides.begin(), evenSides.end());
        arguments.insert(arguments.end(),
                         {"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "32", "-f", "webm"});
    } else if (container == "mkv") {
        // Lossless, and grey as it is.
        arguments.insert(arguments.end(), {"-c:v", "ffv1", "-pix_fmt", "gray", "-f", "matroska"});
    } else {
        throw std::invalid_argument("no video container '" + std::string(container) + "'");
    }
    arguments.insert(arguments.end(), {"-y", "file:" + outputPath});
    return arguments;
}
