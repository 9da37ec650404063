// The texts that list the effects, written by hand beside the program, against
// the window's table of buttons: the man pages, the README, the saver's
// settings for XScreenSaver and the page's panel. A button added, renamed or
// moved in the table and not in one of them fails here, naming the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/BuildVariant.h"
#include "app/StoredForm.h"
#include "recorder/RecorderUsage.h"
#include "saver/SaverOptions.h"

namespace {

std::string SourceFile(const std::string& path) {
    std::ifstream file(std::string(VORLUME_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of source between the first begin and the first end after it.
std::string Between(const std::string& source, std::string_view begin, std::string_view end) {
    const std::size_t start = source.find(begin);
    if (start == std::string::npos) {
        ADD_FAILURE() << "no \"" << begin << "\"";
        return {};
    }
    const std::size_t from = start + begin.size();
    const std::size_t stop = source.find(end, from);
    if (stop == std::string::npos) {
        ADD_FAILURE() << "no \"" << end << "\" after \"" << begin << "\"";
        return {};
    }
    return source.substr(from, stop - from);
}

// Every first group of pattern in text, in order.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    const std::regex expression(pattern);
    std::vector<std::string> found;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression);
         match != std::sregex_iterator(); ++match) {
        found.push_back((*match)[1]);
    }
    return found;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

std::vector<std::string> SaverNames() {
    std::vector<std::string> names;
    for (const SaverEffect& effect : SaverEffects()) {
        names.emplace_back(effect.name);
    }
    return names;
}

// "all", or "all but fade1": the saver's default set as its texts say it.
std::string SaverDefault() {
    std::string words = "all";
    std::string_view joint = " but ";
    for (const SaverEffect& effect : SaverEffects()) {
        if (!effect.byDefault) {
            words += std::string(joint) + effect.name;
            joint = ", ";
        }
    }
    return words;
}

// The buttons' captions as the window shows them, in the texts' order; the
// first build's where the builds differ, its "&&" shown as "&".
std::vector<std::string> ShownCaptions() {
    std::vector<std::string> captions;
    for (const std::string_view name : StoredForm::ListedButtonNames()) {
        const auto buttons = StoredForm::Buttons();
        const auto button = std::ranges::find(buttons, name, &StoredForm::ButtonSetting::name);
        std::string caption =
            button->caption != nullptr ? button->caption : FirstBuild.playWaterCaption;
        caption = std::regex_replace(caption, std::regex("&&"), "&");
        captions.push_back(caption);
    }
    return captions;
}

std::string CountWord(std::size_t count) {
    static const std::vector<std::string> words{
        "no",       "one",     "two",     "three",     "four",     "five",     "six",
        "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
        "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    return count < words.size() ? words[count] : std::to_string(count);
}

// A paragraph of --help with its lines joined again.
std::string Unflowed(const std::string& paragraph) {
    return std::regex_replace(paragraph, std::regex("\\s+"), " ");
}

TEST(EffectTexts, TheRecordersManPageListsTheButtonsAScriptClicks) {
    const std::string list =
        Between(SourceFile("docs/man/vorlume-record.1"), "Click a button: ", ".");
    EXPECT_EQ(Matches(list, "(\\S+)"), Strings(StoredForm::ListedButtonNames()))
        << "docs/man/vorlume-record.1";
}

TEST(EffectTexts, TheReadmeListsTheButtonsAScriptClicks) {
    const std::string list = Between(SourceFile("README.md"), "(a button's name: ", ")");
    EXPECT_EQ(Matches(list, "`([^`]+)`"), Strings(StoredForm::ListedButtonNames())) << "README.md";
}

TEST(EffectTexts, TheWindowsManPageAndTheReadmeDescribeEveryButton) {
    const std::string page = SourceFile("docs/man/vorlume.1");
    EXPECT_EQ(Matches(Between(page, ".SS Buttons\n", "\n.PP\n"), "\\.B ([^\n]+)"), ShownCaptions())
        << "docs/man/vorlume.1";
    const std::string readme = SourceFile("README.md");
    EXPECT_EQ(Matches(Between(readme, "| Button | What it does |\n|---|---|\n", "\n\n"),
                      "\\| ([^|]+) \\|[^\n]*"),
              ShownCaptions())
        << "README.md";
    const std::string count = CountWord(StoredForm::Buttons().size()) + " buttons.";
    EXPECT_NE(page.find("above " + count), std::string::npos) << "docs/man/vorlume.1: " << count;
    EXPECT_NE(readme.find("above " + count), std::string::npos) << "README.md: " << count;
}

TEST(EffectTexts, TheSaversManPageListsItsEffectsInOrderAndItsDefault) {
    const std::string page = SourceFile("docs/man/vorlume-saver.6");
    const std::string list = Between(page, "in playing order, repeated:", ". The default is");
    EXPECT_EQ(Matches(list, "\\\\fB([^\\\\]+)\\\\fR"), SaverNames());
    const std::string given = Between(page, ". The default is ", ".");
    EXPECT_EQ(std::regex_replace(given, std::regex("\\\\f[BR]"), ""), SaverDefault());
}

// Every choice of the settings names effects the saver knows, in its order of
// play; together they reach every effect played by default; the first, which
// sets nothing, names the default set.
TEST(EffectTexts, TheSaversSettingsNameItsEffects) {
    const std::string settings = SourceFile("saver/resources/vorlume-saver.xml");
    const std::vector<std::string> known = SaverNames();
    std::vector<std::string> reached;
    const std::vector<std::string> lists = Matches(settings, "arg-set=\"--effects ([^\"]+)\"");
    EXPECT_FALSE(lists.empty());
    for (const std::string& list : lists) {
        std::ptrdiff_t previous = -1;
        for (const std::string& name : Matches(list, "([^,]+)")) {
            const auto place = std::ranges::find(known, name);
            ASSERT_TRUE(place != known.end()) << "unknown effect " << name << " in " << list;
            EXPECT_GT(place - known.begin(), previous) << "out of order: " << list;
            previous = place - known.begin();
            reached.push_back(name);
        }
    }
    for (const SaverEffect& effect : SaverEffects()) {
        if (effect.byDefault) {
            EXPECT_NE(std::ranges::find(reached, effect.name), reached.end())
                << effect.name << " in none of the choices";
        }
    }
    std::string everything = SaverDefault();
    everything.replace(0, 3, "Every effect");
    EXPECT_NE(settings.find("<option id=\"all\" _label=\"" + everything + "\"/>"),
              std::string::npos)
        << everything;
}

// The page lays its buttons out on a panel the size of the window's: the
// buttons' extent with the same margin all round.
TEST(EffectTexts, ThePanelFitsTheButtonsOnTheWindowAndThePage) {
    int right = 0;
    int bottom = 0;
    int margin = StoredForm::ClientWidth;
    for (const StoredForm::ButtonSetting& button : StoredForm::Buttons()) {
        right = std::max(right, button.left + button.width);
        bottom = std::max(bottom, button.top + button.height);
        margin = std::min({margin, button.left, button.top});
    }
    EXPECT_EQ(right + margin, StoredForm::ClientWidth) << "app/StoredForm.h";
    EXPECT_EQ(bottom + margin, StoredForm::PanelHeight) << "app/StoredForm.h";
    const std::string panel = Between(SourceFile("web/page/page.css"), "#panel {", "}");
    EXPECT_EQ(Matches(panel, "[^-]width: (\\d+)px"),
              std::vector<std::string>{std::to_string(StoredForm::ClientWidth)})
        << "web/page/page.css";
    EXPECT_EQ(Matches(panel, "[^-]height: (\\d+)px"),
              std::vector<std::string>{std::to_string(StoredForm::PanelHeight)})
        << "web/page/page.css";
}

// The usage texts are made from the table: each names every effect once.
TEST(EffectTexts, TheUsageTextsNameTheTablesEffects) {
    std::string effects;
    for (const std::string& name : SaverNames()) {
        effects += (effects.empty() ? "" : ", ") + name;
    }
    EXPECT_NE(Unflowed(SaverUsage())
                  .find("--effects LIST comma-separated, from " + effects +
                        " (default: " + SaverDefault() + ")"),
              std::string::npos);
    std::string buttons;
    for (const std::string_view name : StoredForm::ListedButtonNames()) {
        buttons += " " + std::string(name);
    }
    EXPECT_NE(Unflowed(RecorderUsage()).find("click NAME click a button:" + buttons + " down X Y"),
              std::string::npos);
}

}  // namespace
