#pragma once
// How a picture is fitted to the size the effects play at, and the words the
// command lines name each way with; no Qt, so that the options can say it.

#include <optional>
#include <string_view>

enum class PictureFit { Cover, Contain };

// The fit "cover" or "contain" names; none for any other word.
std::optional<PictureFit> PictureFitNamed(std::string_view name);
