#pragma once
// What went wrong with the Wayland display: one line for standard error.

#include <stdexcept>

class WaylandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The display closed the connection, or the connection failed.
class WaylandGone : public WaylandError {
public:
    using WaylandError::WaylandError;
};
