#pragma once
// The argument vector that has ffmpeg turn raw frames on its standard input,
// grey or red-green-blue, into a video file; no Qt, no shell.

#include <string>
#include <string_view>
#include <vector>

// "mp4", "webm" or "mkv" for a path ending so (in any case), else empty.
std::string VideoContainerOf(std::string_view path);

// How each frame on the pipe is laid out: a byte a pixel, or three (red,
// green, blue), rows top to bottom without padding.
enum class VideoInput { Grey, Rgb };

// Everything after the program's name, for frames of width x height at 60
// a second into `outputPath` as the container says (the path's own
// extension is not consulted, so a temporary name will do). The path is
// made absolute by the caller and given through ffmpeg's file: protocol, so
// no name can be read as an option or another protocol.
std::vector<std::string> FfmpegArguments(std::string_view container, int width, int height,
                                         const std::string& outputPath,
                                         VideoInput input = VideoInput::Grey);
