/*
 * Remembers in two flags whether the last text left a line unfinished, so that progress and
 * messages do not run into each other.
 */
#include "recorder/ErrorStream.h"

#include <cstdio>

ErrorStream::ErrorStream()
    : ErrorStream([](std::string_view text) {
          std::fwrite(text.data(), 1, text.size(), stderr);
          std::fflush(stderr);
      }) {}

ErrorStream::ErrorStream(Write write) : write_(std::move(write)) {}

void ErrorStream::Progress(std::string_view text) {
    if (messageOpen_) {
        write_("\n");
        messageOpen_ = false;
    }
    write_(text);
    // After "\r50%" the line is open and the next message erases it; after "\n" it stays on the
    // screen.
    progressOpen_ = !text.empty() && text.back() != '\n';
}

void ErrorStream::Message(std::string_view text) {
    if (text.empty()) {
        return;
    }
    Clear();
    write_(text);
    messageOpen_ = text.back() != '\n';
}

void ErrorStream::Clear() {
    if (progressOpen_) {
        // Back to the line's start and the line erased; the next update redraws it.
        write_("\r\x1b[K");
        progressOpen_ = false;
    }
}
