// The paragraphs of --help set from lists: where the lines break.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/FlowedText.h"

namespace {

struct Flowing {
    const char* head;
    const char* text;
    std::size_t width;
    const char* flowed;
};

TEST(FlowedText, BreaksBeforeTheWordThatWouldPassTheWidth) {
    const Flowing cases[] = {
        // The line may reach the width exactly; one column more breaks it.
        {"  -x  ", "aa bb cc", 11, "  -x  aa bb\n      cc\n"},
        {"  -x  ", "aa bb cc", 14, "  -x  aa bb cc\n"},
        {"  -x  ", "aa bb cc", 13, "  -x  aa bb\n      cc\n"},
        // A word longer than the line stands alone rather than being cut.
        {"ab ", "x verylongword y", 8, "ab x\n   verylongword\n   y\n"},
        {"ab ", "verylongword", 4, "ab verylongword\n"},
        {"", "one two three", 7, "one two\nthree\n"},
        {"h ", "", 10, "h \n"},
    };
    for (const Flowing& c : cases) {
        EXPECT_EQ(FlowedText(c.head, c.text, c.width), c.flowed)
            << '"' << c.head << "\" \"" << c.text << "\" " << c.width;
    }
}

}  // namespace
