#pragma once
// A recorder script played on a window of its own, as `vorlume-record
// --checksums` plays it: the same timing of the actions, one checksum line a
// frame shown. The caller starts from a fresh program state (StartFresh).

#include <cstdint>
#include <string>
#include <string_view>

struct BuildVariant;

struct PlayedScript {
    std::string checksums;  // the recorder's lines, each ending in "\n"
    std::string messages;   // what the recorder would say on standard error
};

// Throws ScriptError for a script that does not read.
PlayedScript PlayScript(std::string_view script, const BuildVariant& build,
                        int64_t maxPresentCalls = 100000);
