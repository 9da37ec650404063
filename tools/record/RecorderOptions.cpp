/*
 * Turns the recorder's arguments into options in one pass from left to right, and holds the help
 * text. Nothing is opened or created here, and every mistake leaves as a UsageError naming the
 * argument or what is lacking. When an option is repeated, its last value stands; a repeated
 * script is an error.
 */
#include "tools/record/RecorderOptions.h"

#include <algorithm>

namespace {

// Accepts plain digits only, with no sign, space or unit. Leading zeros are allowed within the 16
// characters, so "0042" gives 42.
int64_t PositiveCount(std::string_view text) {
    // 2^53 is 9007199254740992, which has 16 digits. The length limit therefore admits it, and
    // even sixteen nines fit in int64_t, so the loop below cannot overflow before the range is
    // tested.
    constexpr int64_t Largest = int64_t{1} << 53;
    if (text.empty() || text.size() > 16 ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        throw UsageError("--max-frames needs a positive integer, not '" + std::string(text) + "'");
    }
    int64_t value = 0;
    // Builds the number digit by digit: "250" goes through 2 and 25 to 250.
    for (const char c : text) value = value * 10 + (c - '0');
    // Catches what the digit test lets through: zero, and 16-digit numbers above the limit.
    if (value < 1 || value > Largest) {
        throw UsageError("--max-frames needs a positive integer, not '" + std::string(text) + "'");
    }
    return value;
}

}  // namespace

RecorderOptions ParseRecorderOptions(std::span<const std::string_view> arguments) {
    RecorderOptions options;
    bool haveScript = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Fetches the value of the current option and moves i onto it, so the loop does not read
        // it again as a script. An empty value counts as missing. A leading dash is not examined:
        // "--gif --show" names a file "--show" and does not switch show on.
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                throw UsageError(std::string(argument) + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after help, so a mistake elsewhere on the line is still thrown.
            options.help = true;
        } else if (argument == "--checksums") {
            options.checksums = true;
        } else if (argument == "--frames") {
            options.framesDir = std::string(value());
        } else if (argument == "--gif") {
            options.gifFile = std::string(value());
        } else if (argument == "--max-frames") {
            options.maxFrames = PositiveCount(value());
        } else if (argument == "--show") {
            options.show = true;
        } else if (argument.size() > 1 && argument.front() == '-') {
            // The length test above spares a lone "-", which goes on to be taken as the script's
            // name and means standard input.
            throw UsageError("unknown option '" + std::string(argument) + "'");
        } else if (haveScript) {
            // Tested before the empty name, so an empty argument after a script is reported as a
            // second script.
            throw UsageError("more than one script: '" + options.script + "' and '" +
                             std::string(argument) + "'");
        } else if (argument.empty()) {
            throw UsageError("the script's name is empty");
        } else {
            options.script = std::string(argument);
            // A separate flag records that a script was given, so the test at the end does not
            // depend on the text of its name.
            haveScript = true;
        }
    }
    // Tested only after the loop, because the script may follow any option and --help lifts the
    // need for one wherever it stands.
    if (!options.help && !haveScript) throw UsageError("no script given");
    return options;
}

// The raw string is returned as it stands, line breaks included, and would end at the first
// closing parenthesis followed by a quote. The default of 100000 in the text repeats the initial
// value of maxFrames in RecorderOptions, so the two have to change together; the same goes for the
// option names and the parser above.
std::string RecorderUsage() {
    return R"(Usage: vorlume-record [--checksums] [--frames DIR] [--gif FILE] [--max-frames N]
                      [--show] SCRIPT

Runs Vorlume's main window without a screen, feeds it the user actions of
SCRIPT ('-' reads standard input) and records every frame the display shows.
The program draws its random numbers from a fixed seed and reads no clock, so
the same script gives the same frames on every machine.

Options:
  --checksums       one line per frame shown on standard output:
                    "<index> <W>x<H> <crc32>", index from 1; the CRC-32 (zlib's)
                    covers the frame's rows from top to bottom, W bytes each,
                    as 8 lowercase hex digits
  --frames DIR      every frame shown as a grey PNG: DIR/frame-000001.png, ...
                    (DIR is created when missing)
  --gif FILE        one animated GIF of every frame shown, looping, 2/100 s per
                    frame (the nearest to a 60 Hz display that GIF players
                    honour). The GIF takes the first frame's size; a frame of
                    another size is placed on black as the display would
                    centre it in an area of that size, and clipped to it
  --max-frames N    after every N calls of PresentFrame (shown or not) close
                    the window and drop the rest of the script; default 100000
  --show            a real window, paced by the display, to watch the script
                    play; it stays open after the script until you close it
  --help            this text

Script: one action per line; blank lines and lines starting with '#' are
ignored; keywords and button names are case-sensitive.
  click NAME    click a button: Fade1 Fade2 Fade3 Rotate Distort Distort2 Ink
                Water Rain PlayWater Reset
  down X Y      press a mouse button over the display area at X, Y
  move X Y      move the pointer over the display area to X, Y
  resize W H    resize the window so that the display area is W x H pixels
  close         the window's close request, as from its close box
  frames N      wait until PresentFrame has been called N more times
The actions up to a "frames" line are queued at once and handled at the
program's next message processing: the one after that PresentFrame, or the
main loop's when no effect runs. A wait ends at once when the program is idle;
the run ends when the script is done and the program is idle.

Errors shown by the program go to standard error, one line each, and the run
goes on. Exit status: 0 on success, 1 when an output cannot be written, 2 for
bad usage or a bad script (nothing is written then). Files are written under a
temporary name and renamed when complete.

Example, a GIF of the second fade:
  printf 'click Fade2\n' | vorlume-record --gif fade2.gif -
)";
}
