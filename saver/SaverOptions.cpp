/*
 * Turns the saver's command line into a SaverOptions and writes the usage text that describes it.
 * ParseSaverOptions walks the arguments once, setting fields and refusing bad values through the
 * small helpers, and after the loop checks the combinations that depend on several options. The
 * table from SaverEffects is shared by the default set, the --effects parser and the usage text,
 * so the three agree on names and order. Errors leave as SaverUsageError. ShownOnWayland is asked
 * afterwards, with the parsed options and the two display variables.
 */
#include "saver/SaverOptions.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "app/StoredForm.h"
#include "commandline/OptionMessages.h"
#include "core/DecimalInteger.h"
#include "core/FlowedText.h"

namespace {

// This comes to 86400, which the usage text writes out by hand, like the other limits here: change
// both together.
constexpr int MostCycleSeconds = 24 * 60 * 60;
constexpr int MostDelayMicroseconds = 1'000'000;
constexpr int MostPixelSize = 8;
// The largest 32-bit value. It bounds window ids as well as seeds, so that narrowing either to
// uint32_t loses nothing.
constexpr int64_t MostSeed = 0xFFFFFFFF;
// The flowed lists of the usage text keep within the columns of the rest.
constexpr std::size_t UsageWidth = 78;

int NumberIn(std::string_view option, std::string_view text, int lowest, int highest) {
    // Empty when the text is no number or lies outside the range. Both bounds are ints, so the
    // cast below cannot overflow.
    const std::optional<int64_t> value = DecimalInteger(text, lowest, highest);
    if (!value) {
        throw SaverUsageError(std::string(option) + " " + Quoted(text) +
                              ": not a whole number from " + std::to_string(lowest) + " to " +
                              std::to_string(highest));
    }
    return static_cast<int>(*value);
}

// XScreenSaver and xwininfo write window ids in hexadecimal, xdotool in decimal.
uint32_t WindowIdIn(std::string_view text) {
    // The prefix is cut off by hand because from_chars does not accept one: "0x1a" is read as "1a"
    // in base 16 and gives 26, while "26" is read in base 10 and gives the same id.
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars stops without an error at the first character that is no digit, so "12ab" would
    // pass as 12 if the end were not compared. A bare "0x" leaves no digits, and 0 is refused as
    // an id.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value == 0 || value > MostSeed) {
        throw SaverUsageError("--window-id " + Quoted(text) + ": not a window id");
    }
    return static_cast<uint32_t>(value);
}

// What follows an option is its value, not another option: the saver takes
// no other arguments.
bool IsAValue(std::string_view next) {
    // A minus sign before a digit still makes a value: "-5" is one, "--delay" and a lone "-" are
    // not.
    return !next.starts_with('-') || (next.size() > 1 && next[1] >= '0' && next[1] <= '9');
}

// The --effects paragraph of the usage text: the names in their order and
// the default set.
std::string EffectsListed() {
    // With effects a, b and c of which only a is on by default, the result reads "comma-separated,
    // from a, b, c (default: all but b, c)". When every effect is on, nothing follows "all".
    std::string names;
    std::string leftOut;
    for (const SaverEffect& effect : SaverEffects()) {
        names += (names.empty() ? "" : ", ") + std::string(effect.name);
        if (!effect.byDefault) {
            leftOut += (leftOut.empty() ? " but " : ", ") + std::string(effect.name);
        }
    }
    return "comma-separated, from " + names + " (default: all" + leftOut + ")";
}

// Gives the buttons of the named effects in the order written, a name given twice appearing twice.
// An empty piece, as after a trailing comma, is looked up like any other name.
std::vector<std::string> EffectsIn(std::string_view text) {
    std::vector<std::string> buttons;
    while (true) {
        // Without a comma this is npos, and substr then takes all that is left: the last name.
        const std::size_t comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        const auto& known = SaverEffects();
        const auto effect =
            std::ranges::find_if(known, [name](const SaverEffect& e) { return name == e.name; });
        if (effect == known.end()) {
            throw SaverUsageError("--effects: unknown effect " + Quoted(name));
        }
        buttons.emplace_back(effect->button);
        if (comma == std::string_view::npos) {
            return buttons;
        }
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

const std::vector<SaverEffect>& SaverEffects() {
    // Built on the first call and kept for the whole run, so the reference returned stays valid
    // and later calls cost nothing.
    static const std::vector<SaverEffect> effects = [] {
        std::vector<std::pair<int, SaverEffect>> placed;
        for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
            // A button without a saver name is not offered as an effect.
            if (setting.saverName != nullptr) {
                placed.emplace_back(setting.saverPlace, SaverEffect{setting.saverName, setting.name,
                                                                    setting.saverDefault});
            }
        }
        // Sorted by place alone; stable, so that buttons sharing a place keep the order of the
        // button table.
        std::ranges::stable_sort(placed, {}, &std::pair<int, SaverEffect>::first);
        std::vector<SaverEffect> inOrder;
        inOrder.reserve(placed.size());
        for (const auto& [place, effect] : placed) {
            inOrder.push_back(effect);
        }
        return inOrder;
    }();
    return effects;
}

// Options that take a plain value may be repeated and the last one wins: --cycle 10 --cycle 20
// gives 20. --help and --version are only noted, so a wrong argument after them still throws.
SaverOptions ParseSaverOptions(const std::vector<std::string>& arguments) {
    SaverOptions options;
    // The default set goes in first; --effects replaces it as a whole rather than adding to it.
    for (const SaverEffect& effect : SaverEffects()) {
        if (effect.byDefault) {
            options.effects.emplace_back(effect.button);
        }
    }
    bool picked = false;
    bool rootGiven = false;
    bool idGiven = false;
    bool windowGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // XScreenSaver's own programs take one dash; both are taken here.
        std::string_view name = argument;
        // Two dashes are tried before one, so that "--root" and "-root" both leave "root". A lone
        // "-" or an empty argument is refused as unexpected.
        if (name.starts_with("--")) {
            name.remove_prefix(2);
        } else if (name.starts_with("-") && name.size() > 1) {
            name.remove_prefix(1);
        } else {
            throw SaverUsageError("unexpected argument " + Quoted(argument));
        }
        std::optional<std::string_view> attached;
        // Split at the first equals sign only: "--picture=a=b.png" has the value "a=b.png".
        // "--picture=" has an empty value attached, which still counts as one, so the next
        // argument is not taken for it.
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const std::string option = "--" + std::string(name);
        // Moves i past the argument it takes, so a branch must call it at most once. The next
        // argument is taken whatever it looks like: "--picture --grab" asks for a file named
        // "--grab". The view returned points into arguments, so what is kept is copied into
        // options.
        const auto value = [&]() -> std::string_view {
            if (attached) {
                return *attached;
            }
            if (i + 1 == arguments.size()) {
                throw SaverUsageError(NeedsAValue(option));
            }
            return arguments[++i];
        };
        // Called by options without a value, to refuse one written after an equals sign.
        const auto flag = [&] {
            if (attached) {
                throw SaverUsageError(TakesNoValue(option));
            }
        };
        const auto oneTarget = [&](bool contradicted) {
            if (contradicted) {
                throw SaverUsageError(option +
                                      ": only one of --window and --window-id, each once, "
                                      "with --root or without");
            }
        };
        // Shared by --picture and --grab, so that giving either of them twice is refused as well.
        const auto onePicture = [&] {
            if (picked) {
                throw SaverUsageError(option + ": only one of --picture and --grab");
            }
            picked = true;
        };
        if (name == "help" || name == "h") {
            flag();
            options.help = true;
        } else if (name == "version") {
            flag();
            options.version = true;
        } else if (name == "root") {
            flag();
            oneTarget(rootGiven || windowGiven);
            rootGiven = true;
            // An id outranks the root, whichever comes first: "--root --window-id 5" and
            // "--window-id 5 --root" both end with the target WindowId.
            if (!idGiven) {
                options.target = SaverTarget::Root;
            }
        } else if (name == "window") {
            flag();
            oneTarget(rootGiven || idGiven || windowGiven);
            windowGiven = true;
            options.target = SaverTarget::OwnWindow;
        } else if (name == "window-id") {
            // With --root too: XScreenSaver's settings program adds it to the
            // command's --root for its preview, and the hacks draw in it.
            oneTarget(idGiven || windowGiven);
            idGiven = true;
            options.target = SaverTarget::WindowId;
            options.windowId = WindowIdIn(value());
        } else if (name == "fullscreen") {
            flag();
            options.fullscreen = true;
        } else if (name == "picture") {
            onePicture();
            options.picture = SaverPicture::File;
            options.picturePath = value();
            if (options.picturePath.empty()) {
                throw SaverUsageError("--picture needs a file or folder");
            }
        } else if (name == "grab") {
            flag();
            onePicture();
            options.picture = SaverPicture::Grab;
        } else if (name == "fit") {
            const std::string_view fit = value();
            const std::optional<PictureFit> named = PictureFitNamed(fit);
            if (!named) {
                throw SaverUsageError("--fit " + Quoted(fit) + ": cover or contain");
            }
            options.fit = *named;
        } else if (name == "effects") {
            options.effects = EffectsIn(value());
        } else if (name == "cycle") {
            options.cycleSeconds = NumberIn(option, value(), 1, MostCycleSeconds);
        } else if (name == "pixel-size") {
            options.pixelSize = NumberIn(option, value(), 1, MostPixelSize);
        } else if (name == "fps") {
            // It took a rate once; a number after it is that old use.
            if (attached || (i + 1 < arguments.size() && IsAValue(arguments[i + 1]))) {
                throw SaverUsageError(
                    "--fps takes no value; the frame rate limit is --delay MICROSECONDS");
            }
            options.showFps = true;
        } else if (name == "delay") {
            options.delayMicroseconds = NumberIn(option, value(), 0, MostDelayMicroseconds);
        } else if (name == "seed") {
            const std::string_view text = value();
            // Not read through NumberIn, whose bounds are ints: the largest seed does not fit in
            // one.
            const std::optional<int64_t> seed = DecimalInteger(text, 0, MostSeed);
            if (!seed) {
                throw SaverUsageError("--seed " + Quoted(text) +
                                      ": not a whole number from 0 to 4294967295");
            }
            options.seed = static_cast<uint32_t>(*seed);
        } else if (name == "wayland") {
            flag();
            options.wayland = true;
        } else if (name == "background" || name == "overlay") {
            flag();
            // The same option given twice is refused too, since the layer is already set by then.
            if (options.layer != SaverLayer::None) {
                throw SaverUsageError(option + ": only one of --background and --overlay");
            }
            options.layer = name == "background" ? SaverLayer::Background : SaverLayer::Overlay;
        } else if (name == "output") {
            options.output = value();
            if (options.output.empty()) {
                throw SaverUsageError("--output needs an output's name");
            }
        } else {
            throw SaverUsageError(UnknownOption(argument));
        }
    }
    // The checks from here on wait for the end of the loop, so that the order of the options does
    // not matter.
    if (options.fullscreen && options.target != SaverTarget::OwnWindow) {
        throw SaverUsageError("--fullscreen: only in a window of its own");
    }
    // Tests what was given rather than the target: OwnWindow is also the default, so the target
    // alone would not tell an explicit --window from none.
    if (options.layer != SaverLayer::None &&
        (rootGiven || idGiven || windowGiven || options.fullscreen)) {
        throw SaverUsageError(
            "--background and --overlay: not with --root, --window-id, --window or --fullscreen");
    }
    if (options.wayland && options.target != SaverTarget::OwnWindow) {
        throw SaverUsageError("--wayland: not with --root or --window-id, which are X's");
    }
    // An empty name means that --output was not given, as the loop refuses an empty one.
    if (!options.output.empty() && options.layer == SaverLayer::None) {
        throw SaverUsageError("--output: only with --background or --overlay");
    }
    if (options.layer != SaverLayer::None && options.picture == SaverPicture::Grab) {
        throw SaverUsageError("--grab: not on Wayland");
    }
    return options;
}

bool ShownOnWayland(const SaverOptions& options, const char* display, const char* waylandDisplay) {
    // A variable that is set but empty counts as not set.
    const auto set = [](const char* variable) { return variable != nullptr && *variable != 0; };
    if (options.target != SaverTarget::OwnWindow) {
        return false;  // X's windows
    }
    // An explicit option decides before the environment does. With both variables set, or neither,
    // the answer is false unless --wayland or a layer was asked for.
    return options.wayland || options.layer != SaverLayer::None ||
           (set(waylandDisplay) && !set(display));
}

const char* SaverUsage() {
    // Static, because the pointer returned points into this string and must outlive the call. The
    // --effects paragraph is made from the effects table and joined between two fixed pieces, its
    // first argument holding the option column that the other lines have typed in.
    static const std::string usage =
        std::string(R"(Usage: vorlume-saver [OPTION]...
Vorlume's picture effects on a whole screen, one after another.

Where:
  --root               XScreenSaver's window (XSCREENSAVER_WINDOW), else the
                       desktop's background
  --window-id ID       the X window ID (decimal or 0x hexadecimal), with or
                       without --root
  --window             a window of its own (the default); Escape closes it
  --fullscreen         a window of its own covering the screen
On Wayland (chosen when WAYLAND_DISPLAY is set and DISPLAY is not), a window
of its own, or:
  --background         live wallpaper: below the windows on every output
  --overlay            above everything on every output, until a key, a
                       pointer button or a move of the pointer
  --output NAME        on that output only (as swaymsg -t get_outputs names it)
  --wayland            Wayland even when DISPLAY is set
What:
  --picture FILE|DIR   that picture, or a random one of the folder's for each
                       effect
  --grab               the desktop as it was at the start; with neither, as
                       ~/.xscreensaver's image settings choose, else the
                       stored picture
  --fit cover|contain  cover the area (default) or fit inside it on black
How:
)") + FlowedText("  --effects LIST       ", EffectsListed(), UsageWidth) +
        R"(  --cycle SECONDS      each effect's time, 1 to 86400 (default 30)
  --pixel-size N       effects on 1/N of the size, shown as N x N blocks, 1 to 8
                       (default: the largest keeping 640 x 360 or more)
  --delay MICROSECONDS the pause between frames, 0 to 1000000 (default 16667:
                       60 frames a second)
  --fps                the frame rate shown in the bottom-left corner
  --seed N             the random source's start, 0 to 4294967295 (default:
                       from the clock)
  --help               this text
  --version            the program's version
)";
    return usage.c_str();
}
