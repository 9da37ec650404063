#pragma once
// Standard error as the run shares it: the progress line redrawn in place,
// and messages, each of which first erases a progress line left open so
// that it starts on a clean line; a progress line after a message's
// unfinished line starts on the next. No Qt.

#include <functional>
#include <string>
#include <string_view>

class ErrorStream {
public:
    using Write = std::function<void(std::string_view text)>;

    // Writes to the process's standard error, flushed.
    ErrorStream();
    explicit ErrorStream(Write write);

    // Text of the progress line: "\r...", or "\n" that ends it for good.
    void Progress(std::string_view text);
    // Anything else: an error message, another program's output.
    void Message(std::string_view text);
    // For a writer that writes to standard error itself: erases an open
    // progress line.
    void Clear();

private:
    Write write_;
    bool progressOpen_ = false;  // the cursor stands at the end of a progress line
    bool messageOpen_ = false;   // a message's last line has no line end yet
};
