// Which platform settings DisplayCheck lets through to Qt: the entries of
// QT_QPA_PLATFORM tried in order with their options, and Wayland sockets
// that a compositor listens on, against ones it does not.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DisplayCheck.h"

namespace {

// Every variable the check reads; each case sets the ones it names and
// unsets the rest.
const char* const Variables[] = {"QT_QPA_PLATFORM", "DISPLAY",          "WAYLAND_DISPLAY",
                                 "WAYLAND_SOCKET",  "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"};

// "@" in a value stands for the fixture's folder, which holds a listening
// socket "wayland-0" and a socket "stale" nobody listens on any more.
struct Case {
    // Also becomes the test's name, with all but letters and digits turned into underscores, so
    // names must still differ after that.
    const char* name;
    std::map<std::string, std::string> variables;
    bool starts;
    // Each piece must occur somewhere in the line; their order is not checked.
    std::vector<std::string> pieces;  // of the line, when it does not start
};

// In "nonsense;xcb:foo;;offscreen" the first name is unknown, xcb has no DISPLAY, the empty entry
// is passed over and offscreen starts. When nothing starts, the line must give the reason for each
// entry tried, as in "wayland announced, then X", where both reasons are expected.
const Case Cases[] = {
    {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, true, {}},
    {"name in capitals, with options",
     {{"QT_QPA_PLATFORM", "OFFSCREEN:fontengine=freetype"}},
     true,
     {}},
    {"a later entry starts", {{"QT_QPA_PLATFORM", "nonsense;xcb:foo;;offscreen"}}, true, {}},
    {"no entry starts",
     {{"QT_QPA_PLATFORM", "nonsense;xcb"}},
     false,
     {"'nonsense'", "offscreen", "DISPLAY is not set"}},
    {"no entry at all", {{"QT_QPA_PLATFORM", ";"}}, false, {"QT_QPA_PLATFORM", "offscreen"}},
    {"wayland socket by name",
     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", "@"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     true,
     {}},
    {"wayland socket by path",
     {{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "@/wayland-0"}},
     true,
     {}},
    {"wayland-0 of a Wayland session",
     {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", "@"}},
     true,
     {}},
    {"wayland socket nobody listens on",
     {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", "@"}, {"WAYLAND_DISPLAY", "stale"}},
     false,
     {"'stale'", "WAYLAND_DISPLAY"}},
    {"wayland socket name without a runtime folder",
     {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     false,
     {"XDG_RUNTIME_DIR"}},
    {"wayland announced, then X",
     {{"WAYLAND_DISPLAY", "stale"}, {"XDG_RUNTIME_DIR", "@"}},
     false,
     {"'stale'", "; DISPLAY is not set"}},
    {"nothing announced", {}, false, {"neither DISPLAY nor WAYLAND_DISPLAY is set"}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// A Unix socket at path; listening, or bound and closed again.
bool MakeSocket(const std::filesystem::path& path, bool listening, int& fd) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the count one below the field's size keep the path terminated. A
    // longer path would be cut, so the temporary folder's path must stay short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return false;
    }
    if (listening) {
        // Nobody calls accept: the kernel completes a connection to a listening socket by itself,
        // and a queue of one is enough for a single check.
        return listen(fd, 1) == 0;
    }
    // Closing leaves the socket's file in place, so the path exists but a connection to it is
    // refused, as after a compositor that died.
    close(fd);
    fd = -1;
    return true;
}

class DisplayCheckCases : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorlume-display-XXXXXX").string();
        // mkdtemp replaces the six X's in the string itself, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        int stale = -1;
        ASSERT_TRUE(MakeSocket(folder_ / "wayland-0", true, listening_));
        ASSERT_TRUE(MakeSocket(folder_ / "stale", false, stale));
        for (const char* name : Variables) {
            // The value is copied before unsetenv, which may invalidate getenv's pointer. A
            // variable that was not set gets no entry, which lets TearDown tell unset from set but
            // empty. Without the clearing, a DISPLAY from the developer's desktop would change the
            // results.
            if (const char* value = std::getenv(name)) {
                saved_[name] = value;
            }
            unsetenv(name);
        }
    }
    // GoogleTest runs this even when SetUp stopped at a failed assertion, hence the test for a
    // descriptor that was never opened.
    void TearDown() override {
        for (const char* name : Variables) {
            const auto saved = saved_.find(name);
            if (saved != saved_.end()) {
                setenv(name, saved->second.c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        if (listening_ >= 0) {
            close(listening_);
        }
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    // Stays open for the whole case; closed earlier, "wayland-0" would be as dead as "stale".
    int listening_ = -1;
    std::map<std::string, std::string> saved_;
};

TEST_P(DisplayCheckCases, StartsOrNamesWhatIsMissing) {
    const Case& c = GetParam();
    for (const auto& [name, value] : c.variables) {
        std::string resolved = value;
        // Only the first "@" is replaced: "@/wayland-0" becomes the folder's path followed by
        // "/wayland-0".
        if (const auto at = resolved.find('@'); at != std::string::npos) {
            resolved.replace(at, 1, folder_.string());
        }
        setenv(name.c_str(), resolved.c_str(), 1);
    }
    // The check is made after the variables are set, so it sees this case's settings whenever it
    // reads them.
    const std::string missing = DisplayCheck().Missing();
    if (c.starts) {
        EXPECT_EQ(missing, "");
        return;
    }
    EXPECT_EQ(missing.find('\n'), std::string::npos) << missing;
    // rfind with position 0 can match only at the very start, which makes this a test of the
    // line's prefix.
    EXPECT_EQ(missing.rfind("no display to show the window on: ", 0), 0U) << missing;
    for (const std::string& piece : c.pieces) {
        EXPECT_NE(missing.find(piece), std::string::npos) << piece << " not in: " << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, DisplayCheckCases, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names: "no entry at all" becomes "no_entry_at_all". The
                                 // cast is needed because isalnum is undefined for negative char
                                 // values.
                                 if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
