#pragma once
// Whether Qt will find a platform to show a window on, asked before the
// QApplication is made: when none of the platforms Qt would try can start,
// Qt prints four lines that blame the installation and aborts the program.

#include <string>

struct xcb_connection_t;

class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;
    DisplayCheck(DisplayCheck&&) = delete;
    DisplayCheck& operator=(DisplayCheck&&) = delete;

    // Empty when one of the platforms Qt would try starts, or is one this
    // check cannot judge (Qt decides then); otherwise one line, without the
    // program's name, that says what is missing and which variable to set.
    [[nodiscard]] const std::string& Missing() const { return missing_; }

private:
    std::string missing_;
    // The check's own connection to the X server, held until the check is
    // dropped once Qt has connected: an X server whose last client leaves
    // resets, and refuses the clients that come meanwhile.
    xcb_connection_t* connection_ = nullptr;
};
