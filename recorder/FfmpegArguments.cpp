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
                                         const std::string& outputPath, VideoInput input) {
    const bool rgb = input == VideoInput::Rgb;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string pixels = rgb ? "rgb24" : "gray";
    std::vector<std::string> arguments = {
        "-hide_banner", "-loglevel", "error",      "-f", "rawvideo", "-pix_fmt", pixels,
        "-video_size",  size,        "-framerate", "60", "-i",       "pipe:0"};
    // H.264 and VP9 players want 4:2:0 colour, which needs even sides: an odd
    // side gets one black line more.
    std::vector<std::string> webPixels = {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt",
                                          "yuv420p"};
    if (rgb) {
        // Turned to YUV by BT.709, and tagged so, as players take web video
        // to be; grey needs no matrix.
        webPixels[1] += ",scale=out_color_matrix=bt709:out_range=tv";
        webPixels.insert(webPixels.end(), {"-colorspace", "bt709", "-color_primaries", "bt709",
                                           "-color_trc", "bt709", "-color_range", "tv"});
    }
    if (container == "mp4") {
        arguments.insert(arguments.end(), webPixels.begin(), webPixels.end());
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-f", "mp4"});
    } else if (container == "webm") {
        arguments.insert(arguments.end(), webPixels.begin(), webPixels.end());
        arguments.insert(arguments.end(),
                         {"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "32", "-f", "webm"});
    } else if (container == "mkv") {
        // Lossless: grey as it is, colour as bgr0, FFV1's 8-bit RGB (its
        // planar RGB starts at 9 bits).
        arguments.insert(arguments.end(),
                         {"-c:v", "ffv1", "-pix_fmt", rgb ? "bgr0" : "gray", "-f", "matroska"});
    } else {
        throw std::invalid_argument("no video container '" + std::string(container) + "'");
    }
    arguments.insert(arguments.end(), {"-y", "file:" + outputPath});
    return arguments;
}
