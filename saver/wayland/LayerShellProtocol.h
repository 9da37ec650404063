#pragma once
// The layer-shell client bindings wayland-scanner made, for C++: their
// header names a parameter "namespace".

// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
