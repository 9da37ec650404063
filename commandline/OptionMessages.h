#pragma once
// The words both programs' command lines refuse an argument with, so that
// vorlume-record and vorlume-saver say the same thing the same way; no Qt,
// as the saver's options have none.

#include <string>
#include <string_view>

// An argument or a value as a message names it: in single quotes.
std::string Quoted(std::string_view text);

// "unknown option '-x'", the argument as given.
std::string UnknownOption(std::string_view argument);

// "--gif needs a value": the option, as the message spells it, was last.
std::string NeedsAValue(std::string_view option);

// "--show takes no value": the option was given one after an '='.
std::string TakesNoValue(std::string_view option);
