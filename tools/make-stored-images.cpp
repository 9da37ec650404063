// vorlume-make-images OUTPUT_DIR
//
// Writes the picture and the icon that the program embeds:
//   OUTPUT_DIR/first/picture.dib   (header image-size field 51060)
//   OUTPUT_DIR/second/picture.dib  (header image-size field 0)
//   OUTPUT_DIR/vorlume.ico
// Run it with app/resources as OUTPUT_DIR to refresh the committed files.
//
// Every file is written under a temporary name first; the existing files are
// replaced only once all new ones are complete.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/StoredImages.h"

namespace fs = std::filesystem;

namespace {

constexpr int ExitFailure = 1;
// Bad arguments get their own status, so a calling script can tell them from a failed write.
constexpr int ExitUsage = 2;

// The caller picks the stream: standard output when help was asked for, standard error after a
// mistake.
void PrintUsage(std::ostream& out) {
    out << "Usage: vorlume-make-images OUTPUT_DIR\n"
           "Writes OUTPUT_DIR/first/picture.dib, OUTPUT_DIR/second/picture.dib and\n"
           "OUTPUT_DIR/vorlume.ico. OUTPUT_DIR must be an existing directory.\n";
}

int UsageError(const std::string& message) {
    std::cerr << "vorlume-make-images: " << message << "\n";
    PrintUsage(std::cerr);
    return ExitUsage;
}

// One file to produce. An empty temporary means that there is nothing to clean up for it: either
// its writing has not begun or it has been renamed into place.
struct Output {
    fs::path path;
    std::vector<uint8_t> bytes;
    fs::path temporary;
};

// Writes the bytes to path, reporting why when it cannot.
bool WriteWhole(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path.string();
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so the test comes after it; an error such as
    // a full disk may show only now.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Can be called at any stage, since it goes by which entries have a temporary name. Removal errors
// are dropped because the caller has already reported the failure that matters.
void RemoveTemporaries(const std::vector<Output>& outputs) {
    for (const Output& output : outputs) {
        if (output.temporary.empty()) {
            continue;
        }
        std::error_code ignored;
        fs::remove(output.temporary, ignored);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Help counts only as the sole argument; with a second one the call falls through to the count
    // error below.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        PrintUsage(std::cout);
        return EXIT_SUCCESS;
    }
    if (argc < 2) {
        return UsageError("missing OUTPUT_DIR");
    }
    if (argc > 2) {
        return UsageError("expected one argument, got " + std::to_string(argc - 1));
    }
    const fs::path outputDir = argv[1];
    if (outputDir.empty()) {
        return UsageError("OUTPUT_DIR is an empty string");
    }
    std::error_code status;
    // The overload with an error code does not throw. A path that cannot be examined is therefore
    // reported as not existing.
    if (!fs::exists(outputDir, status)) {
        return UsageError("OUTPUT_DIR " + outputDir.string() + " does not exist");
    }
    if (!fs::is_directory(outputDir, status)) {
        return UsageError("OUTPUT_DIR " + outputDir.string() + " is not a directory");
    }

    // All contents are built in memory before the disk is touched.
    std::vector<Output> outputs;
    outputs.push_back({outputDir / "first" / "picture.dib",
                       StoredImages::MakePictureDib(StoredImages::FirstBuildImageSizeField),
                       {}});
    outputs.push_back({outputDir / "second" / "picture.dib",
                       StoredImages::MakePictureDib(StoredImages::SecondBuildImageSizeField),
                       {}});
    outputs.push_back({outputDir / "vorlume.ico", StoredImages::MakeIconFile(), {}});

    // First pass: every output is written beside its target, and no target is changed. Any failure
    // removes the temporaries made so far.
    for (Output& output : outputs) {
        const fs::path folder = output.path.parent_path();
        std::error_code error;
        // A folder that already exists is no error here, so repeated runs work.
        fs::create_directories(folder, error);
        if (error) {
            std::cerr << "vorlume-make-images: cannot create " << folder.string() << ": "
                      << error.message() << "\n";
            RemoveTemporaries(outputs);
            return ExitFailure;
        }
        // The name is recorded before the write, so that a half-written file is also found by
        // RemoveTemporaries. It is in the target's own folder, for example
        // first/picture.dib.partial, which keeps the later rename within one directory.
        output.temporary = output.path;
        output.temporary += ".partial";
        std::string message;
        if (!WriteWhole(output.temporary, output.bytes, message)) {
            std::cerr << "vorlume-make-images: " << message << "\n";
            RemoveTemporaries(outputs);
            return ExitFailure;
        }
    }

    // Second pass, reached only with all temporaries complete. If a rename fails, the targets
    // renamed before it keep their new contents and the remaining temporaries are removed.
    for (Output& output : outputs) {
        std::error_code error;
        fs::rename(output.temporary, output.path, error);
        if (error) {
            std::cerr << "vorlume-make-images: cannot replace " << output.path.string() << ": "
                      << error.message() << "\n";
            RemoveTemporaries(outputs);
            return ExitFailure;
        }
        // The temporary no longer exists under that name, so a later failure must not try to
        // remove it.
        output.temporary.clear();
    }
    return EXIT_SUCCESS;
}
