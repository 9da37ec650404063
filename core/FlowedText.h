#pragma once
// A paragraph of a --help text set from its words, for lists that the
// program makes rather than spells out.

#include <cstddef>
#include <string>
#include <string_view>

// The words of text (separated by single spaces) set after head on as many
// lines as they take, each following line indented as far as head is long,
// none going past width columns unless a word alone does; every line ends
// with a newline.
std::string FlowedText(std::string_view head, std::string_view text, std::size_t width);
