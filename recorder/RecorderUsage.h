#pragma once
// What vorlume-record --help prints.

#include <string>

std::string RecorderUsage();
