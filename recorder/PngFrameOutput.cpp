/*
 * Writes frames as PNG files into a staging directory inside the target directory and moves them
 * into place only in Finish. The constructor makes both and remembers in created_ which
 * directories were missing; Add encodes and writes one frame; Finish renames frames 1 to count_
 * and removes frames with higher numbers. Without Finish, the destructor has Discard delete the
 * staging directory.
 */
#include "recorder/PngFrameOutput.h"

#include <fcntl.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/DecimalInteger.h"
#include "recorder/DescriptorDevice.h"

namespace fs = std::filesystem;

namespace {

const std::string FramePrefix = "frame-";
const std::string FrameSuffix = ".png";

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The directories that creating `directory` makes, outermost first.
std::vector<fs::path> MissingDirectories(const fs::path& directory) {
    std::vector<fs::path> missing;
    std::error_code error;
    // For a/b/c where only a exists, this collects a/b/c and then a/b, which the reversal below
    // turns round. A relative path can also end the loop by running out of parents.
    for (fs::path path = directory; !path.empty() && !fs::exists(path, error);
         path = path.parent_path()) {
        missing.push_back(path);
        // A root path is its own parent, so the loop would not end if even the root were not
        // found.
        if (path == path.parent_path()) {
            break;
        }
    }
    std::ranges::reverse(missing);
    return missing;
}

// The canvas as an image over its own bytes: 8-bit grey, or for a colour
// frame 8-bit RGB, which the PNG encoder writes without alpha.
QImage CanvasImage(const RecordedFrame& frame) {
    // The image only refers to the canvas's bytes, so the frame has to outlive it. The row length
    // is given because QImage otherwise expects rows padded to four bytes.
    if (frame.IsColour()) {
        const RgbCanvas& canvas = frame.ColourCanvas();
        return {canvas.pixels.data(), canvas.width, canvas.height,
                static_cast<qsizetype>(canvas.RowBytes()), QImage::Format_RGB888};
    }
    const GreyCanvas& canvas = frame.Canvas();
    return {canvas.pixels.data(), canvas.width, canvas.height, canvas.width,
            QImage::Format_Grayscale8};
}

}  // namespace

std::string FrameFileName(int64_t index) {
    char name[32];
    // Six digits are the least, not the most: 7 gives frame-000007.png and 1234567 gives
    // frame-1234567.png.
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(index));
    return name;
}

int64_t FrameNumberOf(const std::string& name) {
    // The length test refuses frame-.png, whose digits would be empty and would pass all_of.
    if (name.size() <= FramePrefix.size() + FrameSuffix.size() || !name.starts_with(FramePrefix) ||
        !name.ends_with(FrameSuffix)) {
        return -1;
    }
    const std::string digits =
        name.substr(FramePrefix.size(), name.size() - FramePrefix.size() - FrameSuffix.size());
    if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    // Where DecimalInteger gives no value, the name counts as the largest number, so
    // RemoveFramesBeyond still sees it as a frame past the last.
    return DecimalInteger(digits, 0, std::numeric_limits<int64_t>::max())
        .value_or(std::numeric_limits<int64_t>::max());
}

// created_ has to be worked out before create_directories runs, since afterwards nothing would be
// missing.
PngFrameOutput::PngFrameOutput(const fs::path& directory)
    : directory_(directory), created_(MissingDirectories(directory)) {
    std::error_code error;
    fs::create_directories(directory_, error);
    if (error || !fs::is_directory(directory_)) {
        const std::string reason = error ? error.message() : "it is not a directory";
        // The destructor does not run when a constructor throws, so the directories made so far
        // are removed here.
        Discard();
        throw std::runtime_error("cannot create the directory " + Quoted(directory_) + ": " +
                                 reason);
    }
    // Staging lies inside the target directory because a rename cannot cross from one file system
    // to another.
    std::string pattern = (directory_ / ".frames-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        // Read before Discard, whose own system calls may change errno.
        const std::string reason = std::strerror(errno);
        Discard();
        throw std::runtime_error("cannot write in the directory " + Quoted(directory_) + ": " +
                                 reason);
    }
    // mkdtemp has written the chosen name over the X's in pattern.
    staging_ = pattern;
}

PngFrameOutput::~PngFrameOutput() {
    Discard();
}

void PngFrameOutput::Add(const RecordedFrame& frame) {
    const QImage image = CanvasImage(frame);
    const std::string name = FrameFileName(frame.Index());
    const auto fail = [&](const std::string& reason) {
        throw std::runtime_error("cannot write " + Quoted(directory_ / name) + ": " + reason);
    };
    // Encoded in memory and written here, so that a failed write is told with
    // the system's reason rather than libpng's own words.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        fail("the PNG encoder failed");
    }
    // O_EXCL makes an index that comes twice fail rather than overwrite the earlier frame.
    const int descriptor =
        open((staging_ / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        fail(std::strerror(errno));
    }
    // No flush to disk: for every frame it would cost more than the whole run.
    DescriptorDevice file(descriptor);
    // The close is checked as well, since some file systems report a failed write only then.
    if (file.write(png) != png.size() || !file.CloseDescriptor()) {
        fail(file.Failure().toStdString());
    }
    // Set last, so a frame that failed is not counted. It is the latest index, not a number of
    // calls, and Finish expects a file for every index from 1 up to it, so frames have to come
    // numbered without gaps.
    count_ = frame.Index();
}

void PngFrameOutput::Finish() {
    for (int64_t index = 1; index <= count_; ++index) {
        const std::string name = FrameFileName(index);
        std::error_code error;
        // A rename replaces a file of the same name, so an earlier run's frame gives way to this
        // one's.
        fs::rename(staging_ / name, directory_ / name, error);
        if (error) {
            throw std::runtime_error("cannot write " + Quoted(directory_ / name) + ": " +
                                     error.message());
        }
    }
    // After the renames, the numbers up to count_ belong to this run. When 40 frames follow an
    // earlier run of 100, frames 41 to 100 are removed.
    RemoveFramesBeyond(count_);
    std::error_code error;
    fs::remove(staging_, error);
    // With staging_ and created_ empty, Discard has nothing to do, so the destructor leaves the
    // finished frames and their directories alone.
    staging_.clear();
    created_.clear();
}

void PngFrameOutput::RemoveFramesBeyond(int64_t last) const {
    std::error_code error;
    std::vector<fs::path> stale;
    // The paths are gathered first and removed afterwards, because it is unspecified whether a
    // directory iterator notices entries deleted while it runs. Other files give -1 from
    // FrameNumberOf, which is never above last.
    for (const fs::directory_entry& entry : fs::directory_iterator(directory_, error)) {
        std::error_code kind;
        if (FrameNumberOf(entry.path().filename().string()) > last && entry.is_regular_file(kind)) {
            stale.push_back(entry.path());
        }
    }
    if (error) {
        throw std::runtime_error("cannot read the directory " + Quoted(directory_) + ": " +
                                 error.message());
    }
    for (const fs::path& frame : stale) {
        // remove returns false without an error when the file is already gone, and that is
        // accepted.
        if (!fs::remove(frame, error) && error) {
            throw std::runtime_error("cannot remove the earlier run's frame " + Quoted(frame) +
                                     ": " + error.message());
        }
    }
}

// Leaves the directory as it was: what this run wrote goes, and so do the
// directories it made.
void PngFrameOutput::Discard() {
    std::error_code error;
    if (!staging_.empty()) {
        fs::remove_all(staging_, error);
        staging_.clear();
    }
    // Innermost first, each only while empty.
    while (!created_.empty()) {
        // remove refuses a directory that is not empty, so one that has gained other files stays,
        // and so do its parents. The error is ignored, as nothing more can be undone.
        fs::remove(created_.back(), error);
        created_.pop_back();
    }
}
