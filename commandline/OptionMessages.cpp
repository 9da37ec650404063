/*
 * Builds the texts that refuse a command-line argument; each function only returns its string, so
 * showing it is left to the caller.
 */
#include "commandline/OptionMessages.h"

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string UnknownOption(std::string_view argument) {
    return "unknown option " + Quoted(argument);
}

std::string NeedsAValue(std::string_view option) {
    return std::string(option) + " needs a value";
}

std::string TakesNoValue(std::string_view option) {
    return std::string(option) + " takes no value";
}
