/*
 * Builds the whole help text of the recorder as one string, from two fixed blocks with a wrapped
 * list of button names between them. The names come from StoredForm at each call, so the entry for
 * "click" follows the form, while everything else is typed out by hand and changes only when
 * edited here. The list is first gathered into one long line, then FlowedText breaks it to
 * UsageWidth, and the result is joined to the blocks in reading order. Nothing is printed or kept
 * between calls.
 */
#include "recorder/RecorderUsage.h"

#include <string_view>

#include "app/StoredForm.h"
#include "core/FlowedText.h"

namespace {

// The flowed list of buttons keeps within the columns of the rest.
constexpr std::size_t UsageWidth = 78;

}  // namespace

// Returns a fresh string that starts with "Usage:" and ends in a line break, so a caller can write
// it out without adding one. UsageWidth governs the flowed button list alone: the fixed blocks
// hold their own line breaks, and a new width would leave them as they are.
std::string RecorderUsage() {
    // No space follows the colon, because the loop puts one before each name. With no names listed
    // the text would stay "click a button:" with nothing trailing.
    std::string clicked = "click a button:";
    // The names appear in the order StoredForm gives them. The examples at the end of the text
    // name Fade2 and Rain by hand, so renaming either button changes this list but not those
    // commands.
    for (const std::string_view name : StoredForm::ListedButtonNames()) {
        // The space goes in front of the name, so the last one leaves no blank behind: Fade2 and
        // then Rain give "click a button: Fade2 Rain". These spaces are also the places where the
        // long line can be broken.
        clicked += ' ';
        // Appending copies the characters, so the view need not outlive this pass of the loop.
        clicked += name;
    }
    // Raw literals keep every space and line break as typed, so indenting these lines with the
    // code would shift the printed columns, and the \n in the printf examples reaches the reader
    // as two characters. The sequence of a closing parenthesis and a double quote would end the
    // literal early. Numbers here repeat values held elsewhere: the default of 100000 is
    // ScriptRunSettings::maxPresentCalls, and 4294967295 is the largest uint32_t seed, so change
    // them together. The "click" lead is 16 characters wide, as are those of "down" to "frames";
    // the second literal opens without a line break, so FlowedText's result has to end with one.
    return R"(Usage: vorlume-record [--checksums] [--frames DIR] [--gif FILE] [--webp FILE]
                      [--quality Q] [--video FILE] [--scale N] [--picture FILE]
                      [--fit cover|contain] [--grey] [--size WxH] [--seed N]
                      [--max-frames N] [--show] [--verbose] SCRIPT
       vorlume-record --help | --version

Runs Vorlume's main window without a screen, feeds it the user actions of
SCRIPT ('-' reads standard input) and records every frame the display shows.
The program draws its random numbers from a fixed seed and reads no clock, so
the same script gives the same frames on every machine, and the same script,
picture and options give byte-identical PNG, GIF and WebP files.

Outputs (one or more, unless --show is given):
  --checksums       one line per frame shown on standard output:
                    "<index> <W>x<H> <crc32>", index from 1; the CRC-32 (zlib's)
                    covers the frame's rows from top to bottom, W bytes each,
                    or for a colour frame 3 x W bytes, red, green and blue
                    for each pixel, as 8 lowercase hex digits (always of the
                    frame itself, whatever --scale says)
  --frames DIR      every frame shown as a PNG, grey or 8-bit RGB as the
                    frame is: DIR/frame-000001.png, ...
                    (DIR is created when missing); once the run has
                    succeeded, frame-*.png files numbered beyond its last
                    frame are removed, so DIR holds this run alone; a run that
                    fails leaves DIR as it was
  --gif FILE        one animated GIF of every frame shown, looping, 2/100 s per
                    frame (the nearest to a 60 Hz display that GIF players
                    honour)
  --webp FILE       one animated WebP of every frame shown, looping, at 60
                    frames a second; lossless unless --quality is given.
                    libwebp holds every frame until the end and then the
                    file beside them: about twice the file's size in memory,
                    10 to 40 KB a frame at 276 x 185 (3000 frames, 50 s: up
                    to 120 MB)
  --quality Q       lossy WebP of quality Q, 0 (smallest) to 100 (best)
  --video FILE      a video at 60 frames a second made by ffmpeg, which must be
                    on PATH: FILE ends in .mp4 (H.264), .webm (VP9) or .mkv
                    (lossless FFV1, in grey or RGB as the frames are)
  --scale N         PNG frames, GIF, WebP and video N times larger (1 to 8),
                    each pixel an N x N block; default 1
Every file output takes the first frame's size; a frame of another size is
placed on black as the display would centre it in an area of that size, and
clipped to it. While files are written and standard error is a terminal, one
line there shows the frames recorded, frames per second and time taken.

Picture:
  --picture FILE    play the effects on the picture in FILE (PNG, JPEG, BMP,
                    GIF, PGM/PPM, and WebP or TIFF where Qt's image format
                    plugins are installed) instead of the stored one, fitted
                    to the stored picture's 276 x 185 pixels. A colour picture
                    keeps its colours: every effect plays on each of red, green
                    and blue by the grey rule. A picture whose pixels are all
                    grey plays as an 8-bit grey one; a 276 x 185 8-bit grey
                    picture is used as it is. Transparent parts lie over black.
                    The display, the rain area and the walls keep the stored
                    picture's size unless --size is given. Up to 2^27 pixels
                    (134 megapixels);
                    a JPEG beyond Qt's 128 MB image limit is decoded at 1/2,
                    1/4 or 1/8 of its size, other formats under a limit
                    raised to 1 GB
  --fit cover       scale the picture smoothly to cover 276 x 185, centred,
                    the overhang cut off (the default)
  --fit contain     scale it to fit inside 276 x 185, centred on black
  --grey            turn a colour picture to 8-bit grey (Qt's conversion)
  --size WxH        play the effects on a picture of W x H pixels (each from 1
                    to 8192): the one --picture names, or the stored one,
                    fitted to it as --fit says instead of to 276 x 185; the
                    display area is W x H from the start, as if resized. The
                    rain area, the walls, the sailer's circle and the number
                    of ink spots follow the picture's size (README: "Pictures
                    of any size")

Random source:
  --seed N          start the random source at N (0 to 4294967295) instead of
                    0, the program's own start: other rain and other ink

Running:
  --max-frames N    after every N calls of PresentFrame (shown or not) close
                    the window and drop the rest of the script; default 100000
  --show            a real window, paced by the display, to watch the script
                    play; it stays open after the script until you close it
  --verbose         below a failure's one line, what a helper program (ffmpeg)
                    printed about it
  --help            this text
  --version         the program's version

Script: one action per line; blank lines and lines starting with '#' are
ignored; keywords and button names are case-sensitive.
)" + FlowedText("  click NAME    ", clicked, UsageWidth) +
           R"(  down X Y      press a mouse button over the display area at X, Y
  move X Y      move the pointer over the display area to X, Y
  resize W H    resize the window so that the display area is W x H pixels,
                each from 0 to 16384
  close         the window's close request, as from its close box
  frames N      wait until PresentFrame has been called N more times
The actions up to a "frames" line are queued at once and handled at the
program's next message processing: the one after that PresentFrame, or the
main loop's when no effect runs. A wait ends at once when the program is idle;
the run ends when the script is done and the program is idle. Water scenes
never end on their own: a script that leaves one running records on until
--max-frames, which it says on standard error; end it with "close".

Errors shown by the program go to standard error, one line each, and the run
goes on. Exit status: 0 on success, 1 when an output cannot be written, 2 for
bad usage, a bad script, a picture that cannot be read, --video without ffmpeg
or --show without a display (nothing is written then). Files are written under
a temporary name and renamed when complete, so an earlier file of the same
name stays as it was until then.

Examples, a GIF of the second fade; rain on a photograph, twice the size:
  printf 'click Fade2\n' | vorlume-record --gif fade2.gif -
  printf 'click Rain\nframes 120\nclose\n' |
    vorlume-record --picture photo.jpg --scale 2 --webp rain.webp -
)";
}
