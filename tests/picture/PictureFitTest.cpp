// The fits' names, as both command lines take them: exactly "cover" and
// "contain", nothing near them.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "picture/PictureFit.h"

namespace {

TEST(PictureFitNamed, TakesEachNameExactly) {
    struct Case {
        std::string_view name;
        std::optional<PictureFit> fit;
    };
    const Case cases[] = {
        {"cover", PictureFit::Cover}, {"contain", PictureFit::Contain}, {"Cover", std::nullopt},
        {"cover ", std::nullopt},     {"contai", std::nullopt},         {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureFitNamed(c.name), c.fit) << "'" << c.name << "'";
    }
}

}  // namespace
