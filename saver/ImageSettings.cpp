/*
 * Reads the picture settings out of the user's file of "name: value" lines. The file is taken
 * whole into a string, which is then walked line by line through views, without copying until a
 * value is stored. Names must match exactly; other lines are passed over, and a name set twice
 * keeps its last value.
 */
#include "saver/ImageSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The result points into the caller's text; nothing but spaces gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// X resources' booleans, in any case.
bool IsTrue(std::string_view value) {
    std::string lower(value);
    std::ranges::transform(lower, lower.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "true" || lower == "on" || lower == "yes" || lower == "1";
}

}  // namespace

ImageSettings ImageSettingsIn(std::string_view text, std::string_view home) {
    ImageSettings settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline takes the rest and empties the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Only the first colon divides, so a folder's name may hold others.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trimmed(line.substr(0, colon));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (name == "grabDesktopImages") {
            settings.desktop = IsTrue(value);
        } else if (name == "chooseRandomImages") {
            settings.images = IsTrue(value);
        } else if (name == "imageDirectory") {
            // Dropping just the "~" keeps the slash: "~/a" with home "/h" becomes "/h/a". A lone
            // "~" stays as written.
            settings.directory = value.starts_with("~/")
                                     ? std::string(home) + std::string(value.substr(1))
                                     : std::string(value);
        }
    }
    return settings;
}

ImageSettings UsersImageSettings() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {};
    }
    std::ifstream file(std::string(home) + "/.xscreensaver");
    if (!file) {
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ImageSettingsIn(text.str(), home);
}
