#pragma once
// Effects nest without limit: every click during an effect runs the clicked
// handler inside it. Each level costs a few kilobytes of stack, so the
// user-interface thread runs on a large, lazily committed stack.

#include <cstddef>
#include <functional>

inline constexpr std::size_t UserInterfaceStackBytes = std::size_t{4} << 30;  // 4 GiB reserved

// Runs body on a thread with that stack and returns its result.
int RunWithLargeStack(const std::function<int()>& body,
                      std::size_t stackBytes = UserInterfaceStackBytes);
