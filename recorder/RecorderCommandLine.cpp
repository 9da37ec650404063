/*
 * Turns the argument list into a RecorderOptions, or throws UsageError with a message for the
 * user. The Qt parser splits the arguments first; if it refuses them, they are walked again to
 * find which one to name. Otherwise each value is converted and range-checked on its own, and
 * rules that span several options come last, after the early return for help and version. An
 * option not given leaves the default of its RecorderOptions field in place.
 */
#include "recorder/RecorderCommandLine.h"

#include <QCommandLineParser>
#include <cstdint>
#include <optional>
#include <string>

#include "commandline/OptionMessages.h"
#include "core/DecimalInteger.h"
#include "picture/PictureFit.h"
#include "recorder/FfmpegArguments.h"

namespace {

const QString EndOfOptions = QStringLiteral("--");

// An option's name as an argument spells it: no dashes, no "=value".
QString NameIn(const QString& argument) {
    // Both spellings end alike: "--gif=a.gif" and "-gif=a.gif" give "gif", and "-h" gives "h".
    QString name = argument.startsWith(EndOfOptions) ? argument.mid(2) : argument.mid(1);
    return name.section(QLatin1Char('='), 0, 0);
}

// What the parser refused, in this program's words where it can tell.
[[noreturn]] void RefuseArguments(const QCommandLineParser& parser, const QStringList& arguments,
                                  const QList<QCommandLineOption>& options) {
    // The parser keeps no position for what it refused, so the arguments are searched in the order
    // typed and the first culprit found is reported. Everything after "--" is positional and
    // cannot be at fault.
    const QStringList unknown = parser.unknownOptionNames();
    for (qsizetype i = 0; i < arguments.size() && arguments[i] != EndOfOptions; ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is a positional argument, the script on standard input, and not an option.
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const QString name = NameIn(argument);
        if (unknown.contains(name)) {
            throw UsageError(UnknownOption(argument.toStdString()));
        }
        for (const QCommandLineOption& option : options) {
            if (!option.names().contains(name)) {
                continue;
            }
            const bool takesValue = !option.valueName().isEmpty();
            const bool valueAttached = argument.contains(QLatin1Char('='));
            // An option that takes a value swallows the argument after it, so a value can be
            // missing only when the option is the last argument and has no "=".
            if (takesValue && !valueAttached && i + 1 == arguments.size()) {
                throw UsageError(NeedsAValue(argument.toStdString()));
            }
            if (!takesValue && valueAttached) {
                throw UsageError(TakesNoValue("--" + name.toStdString()));
            }
        }
    }
    throw UsageError(parser.errorText().toStdString());
}

// Up to 8K on both sides: a colour picture of 8192 x 8192 already takes
// 256 MB, and its working planes and the display as much again.
constexpr int64_t MaxPlaySide = 8192;

// "WxH", two whole numbers joined by a lower-case x.
RecorderOptions::Size ParseSize(const std::string& text) {
    // For "640x480" x is 3, so the sides are read from "640" and "480". Without an x both sides
    // come back empty before any substring is taken, so the wrapped x + 1 is never used. For
    // "640x" the second substring starts at the text's end, which substr allows, and is empty.
    const std::size_t x = text.find('x');
    const auto side = [&](std::size_t from, std::size_t length) {
        return x == std::string::npos ? std::nullopt
                                      : DecimalInteger(text.substr(from, length), 1, MaxPlaySide);
    };
    const std::optional<int64_t> width = side(0, x);
    const std::optional<int64_t> height = side(x + 1, std::string::npos);
    if (!width || !height) {
        throw UsageError("--size needs WIDTHxHEIGHT, each from 1 to " +
                         std::to_string(MaxPlaySide) + ", not " + Quoted(text));
    }
    // Both sides are at most MaxPlaySide here, so the casts lose nothing.
    return {static_cast<int>(*width), static_cast<int>(*height)};
}

}  // namespace

RecorderOptions ParseRecorderOptions(const QStringList& arguments) {
    // The long name stands last in the list, because the messages below take names().constLast()
    // as the spelling to show.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption checksums(QStringLiteral("checksums"));
    const QCommandLineOption show(QStringLiteral("show"));
    const QCommandLineOption verbose(QStringLiteral("verbose"));
    const QCommandLineOption grey(QStringLiteral("grey"));
    // A value name that is not empty is what makes the parser expect a value; RefuseArguments
    // tells the two kinds of option apart by it too.
    const auto valued = [](const char* name, const char* valueName) {
        return QCommandLineOption(QLatin1String(name), QString(), QLatin1String(valueName));
    };
    const QCommandLineOption frames = valued("frames", "DIR");
    const QCommandLineOption gif = valued("gif", "FILE");
    const QCommandLineOption webp = valued("webp", "FILE");
    const QCommandLineOption quality = valued("quality", "Q");
    const QCommandLineOption video = valued("video", "FILE");
    const QCommandLineOption picture = valued("picture", "FILE");
    const QCommandLineOption fit = valued("fit", "cover|contain");
    const QCommandLineOption scale = valued("scale", "N");
    const QCommandLineOption maxFrames = valued("max-frames", "N");
    const QCommandLineOption size = valued("size", "WxH");
    const QCommandLineOption seed = valued("seed", "N");
    const QList<QCommandLineOption> all = {help,  version, checksums, show,      frames, gif,
                                           webp,  quality, video,     picture,   fit,    grey,
                                           scale, size,    seed,      maxFrames, verbose};

    QCommandLineParser parser;
    // "-help" is --help, not -h -e -l -p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(all);
    // The parser skips the first entry as the program's name, so one is put in front; without it
    // the first real argument would be lost. parse only returns false on an error, where process
    // would end the program.
    if (!parser.parse(QStringList{QStringLiteral("vorlume-record")} + arguments)) {
        RefuseArguments(parser, arguments, all);
    }

    // The value of an option given, refused when empty; empty when not given.
    const auto value = [&parser](const QCommandLineOption& option) -> QString {
        if (!parser.isSet(option)) {
            return {};
        }
        // For an option given more than once the parser returns the last value: "--gif a --gif b"
        // gives b.
        QString text = parser.value(option);
        // Reached by "--gif=" or by an empty argument after the option. Refusing it matters
        // because an empty string in RecorderOptions means the output was not asked for.
        if (text.isEmpty()) {
            throw UsageError(NeedsAValue("--" + option.names().constLast().toStdString()));
        }
        return text;
    };
    // Call it only once isSet has said yes, since an absent option reads as empty text and has no
    // number to give. The caller's bounds must fit the type it casts the result to.
    const auto integer = [&value](const QCommandLineOption& option, int64_t lowest, int64_t highest,
                                  const std::string& wanted) {
        const QString text = value(option);
        const std::optional<int64_t> number = DecimalInteger(text.toStdString(), lowest, highest);
        if (!number) {
            throw UsageError("--" + option.names().constLast().toStdString() + " needs " + wanted +
                             ", not " + Quoted(text.toStdString()));
        }
        return *number;
    };

    RecorderOptions options;
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    options.checksums = parser.isSet(checksums);
    options.show = parser.isSet(show);
    options.verbose = parser.isSet(verbose);
    options.grey = parser.isSet(grey);
    options.framesDir = value(frames).toStdString();
    options.gifFile = value(gif).toStdString();
    options.webpFile = value(webp).toStdString();
    options.pictureFile = value(picture).toStdString();
    // Left unset, webpQuality stays without a value and means lossless, which differs from a
    // quality of 0.
    if (parser.isSet(quality)) {
        options.webpQuality =
            static_cast<int>(integer(quality, 0, 100, "an integer from 0 to 100"));
    }
    if (parser.isSet(video)) {
        options.videoFile = value(video).toStdString();
        // An empty container name marks an extension that is not supported, so the run is refused
        // here, before anything is recorded.
        if (VideoContainerOf(options.videoFile).empty()) {
            throw UsageError("--video " + Quoted(options.videoFile) +
                             ": unknown extension, use .mp4, .webm or .mkv");
        }
    }
    if (parser.isSet(fit)) {
        const std::string name = value(fit).toStdString();
        const std::optional<PictureFit> named = PictureFitNamed(name);
        if (!named) {
            throw UsageError("--fit needs 'cover' or 'contain', not " + Quoted(name));
        }
        options.fit = *named;
    }
    if (parser.isSet(scale)) {
        options.scale = static_cast<int>(integer(scale, 1, 8, "an integer from 1 to 8"));
    }
    if (parser.isSet(size)) {
        options.size = ParseSize(value(size).toStdString());
    }
    if (parser.isSet(seed)) {
        options.seed = static_cast<uint32_t>(
            integer(seed, 0, UINT32_MAX, "an integer from 0 to " + std::to_string(UINT32_MAX)));
    }
    if (parser.isSet(maxFrames)) {
        options.maxFrames = integer(maxFrames, 1, int64_t{1} << 53, "a positive integer");
    }

    const QStringList scripts = parser.positionalArguments();
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        // A second script throws, so options.script is assigned at most once. These checks come
        // before the return for help, so "--help a b" is refused as well.
        if (i > 0) {
            throw UsageError("more than one script: " + Quoted(scripts[0].toStdString()) + " and " +
                             Quoted(scripts[i].toStdString()));
        }
        if (scripts[i].isEmpty()) {
            throw UsageError("the script's name is empty");
        }
        options.script = scripts[i].toStdString();
    }
    // Help and version need neither a script nor an output, so they leave before those are
    // demanded; a malformed option value has already thrown by now.
    if (options.help || options.version) {
        return options;
    }
    if (scripts.isEmpty()) {
        throw UsageError("no script given");
    }
    // Tests whether a quality was given, not its value, so "--quality 0" without --webp is refused
    // too.
    if (options.webpQuality && options.webpFile.empty()) {
        throw UsageError("--quality is for --webp, which is not given");
    }
    // Showing the window is enough by itself; options such as --scale or --seed only shape a run
    // and do not count as something to record.
    if (!options.checksums && !options.WritesFiles() && !options.show) {
        throw UsageError(
            "nothing to record: give --checksums, --frames DIR, --gif FILE, --webp FILE, "
            "--video FILE or --show");
    }
    return options;
}
