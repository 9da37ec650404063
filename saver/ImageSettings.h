#pragma once
// XScreenSaver's own choice of pictures for the display programs that show
// one (~/.xscreensaver's grabDesktopImages, chooseRandomImages and
// imageDirectory), as its settings program writes them; no Qt, no X.

#include <string>
#include <string_view>

struct ImageSettings {
    bool desktop = false;   // grabDesktopImages
    bool images = false;    // chooseRandomImages
    std::string directory;  // imageDirectory, a leading ~/ made the home's
    // Whether XScreenSaver's helper is to be asked for a picture at all: with
    // neither, it would show colour bars.
    bool Any() const { return desktop || images; }
};

// The settings in the text of a ~/.xscreensaver, home for a leading ~/;
// what it does not set stays off, as Debian's defaults have it.
ImageSettings ImageSettingsIn(std::string_view text, std::string_view home);

// From $HOME/.xscreensaver; all off when there is none.
ImageSettings UsersImageSettings();
