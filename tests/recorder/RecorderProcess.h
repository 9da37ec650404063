#pragma once
// Runs the built vorlume-record in a fresh directory and reads what it made.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/DibReader.h"
#include "core/TDIB.h"

struct Recording {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The picture the program of this build ("first", "second") carries.
inline TDIB StoredPicture(const std::string& build = "first") {
    const std::string data =
        ReadWholeFile(VORLUME_SOURCE_DIR "/app/resources/" + build + "/picture.dib");
    TDIB picture;
    LoadPackedDib(reinterpret_cast<const uint8_t*>(data.data()), data.size(), picture);
    return picture;
}

class RecorderProcess : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorlume-record-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the recorder on the script with the options (paths relative to
    // the test's directory); "-" as scriptArgument feeds it on standard input.
    // environment: assignments put before the command, such as "PATH=/x".
    Recording Record(std::string_view script, const std::string& options,
                     const std::string& scriptArgument = "script.txt",
                     const std::string& environment = "") {
        WriteWholeFile(dir / "script.txt", script);
        // A hung recorder is killed rather than left to hold up the run.
        std::string command = "cd '" + dir.string() + "' && timeout --kill-after=5 " +
                              std::to_string(TimeoutSeconds) +
                              (launcher.empty() ? "" : " " + launcher) +
                              (environment.empty() ? "" : " env " + environment) + " '" + program +
                              "' " + options + " " + scriptArgument;
        if (scriptArgument == "-") command += " < script.txt";
        command += " > out.txt 2> err.txt";
        Recording result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadWholeFile(dir / "out.txt");
        result.err = ReadWholeFile(dir / "err.txt");
        std::filesystem::remove(dir / "out.txt");
        std::filesystem::remove(dir / "err.txt");
        return result;
    }

    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr int TimeoutSeconds = 90;
    std::filesystem::path dir;
    // The recorder of the first build unless a test picks the second's.
    std::string program = VORLUME_FIRST_RECORD_PROGRAM;
    // A command that runs the recorder, given as its arguments, in a setting
    // of its own (shell words, unquoted); empty: none.
    std::string launcher;
};

// The checksum lines the recorder should print for these frames, computed
// here straight from zlib over each frame's rows.
std::string ChecksumLines(const std::vector<QImage>& frames);

// Every frame of a GIF as a player shows it, in grey levels, with each
// frame's delay in hundredths of a second.
struct DecodedGif {
    std::vector<QImage> frames;
    std::vector<int> delays;
};
DecodedGif DecodeGif(const std::filesystem::path& path);

// A GIF of one colour table as a player shows it, in colour, and that table.
struct DecodedColourGif {
    std::vector<uint32_t> table;  // 0xRRGGBB
    std::vector<QImage> frames;   // RGB32
};
DecodedColourGif DecodeColourGif(const std::filesystem::path& path);
