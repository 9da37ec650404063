/*
 * Sets the words greedily in one pass, breaking a line only when the next word would not fit.
 */
#include "core/FlowedText.h"

std::string FlowedText(std::string_view head, std::string_view text, std::size_t width) {
    std::string flowed(head);
    std::size_t lineLength = head.size();
    bool lineEmpty = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The 1 is the joining space: at width 10, a line of 6 takes a word of 3 but not of 4. A
        // line still without words never breaks, so an overlong word stays there.
        if (!lineEmpty && lineLength + 1 + word.size() > width) {
            flowed += '\n';
            flowed.append(head.size(), ' ');
            lineLength = head.size();
            lineEmpty = true;
        }
        if (!lineEmpty) {
            flowed += ' ';
            ++lineLength;
        }
        flowed += word;
        lineLength += word.size();
        lineEmpty = false;
    }
    flowed += '\n';
    return flowed;
}
