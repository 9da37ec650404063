// vorlume-record: replays a script of user input on Vorlume's main window
// without a screen and records every frame the display shows.

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BuildVariant.h"
#include "app/FreshStart.h"
#include "app/StoredForm.h"
#include "app/script/RecorderScript.h"
#include "picture/FitPicture.h"
#include "picture/StoredPicture.h"
#include "picture/UserPicture.h"
#include "platform/DisplayCheck.h"
#include "platform/LargeStack.h"
#include "platform/WindowApplication.h"
#include "recorder/ErrorStream.h"
#include "recorder/FrameRecorder.h"
#include "recorder/QtMessagesOnTheirOwnLine.h"
#include "recorder/RecordedPlays.h"
#include "recorder/RecorderCommandLine.h"
#include "recorder/RecorderUsage.h"
#include "recorder/RuntimeDirectoryForRun.h"
#include "recorder/ScriptRunner.h"
#include "recorder/VideoOutput.h"

namespace {

// Turns a command line and a script into recorded output. main checks the options and parses the
// whole script before a Qt application exists, so mistakes there end the run early. The rest
// happens in one function run on a large stack: it opens the application, settles the picture and
// hands RecordPlays a function that plays the script. Exit status 2 stands for bad options,
// script, picture or display and a lacking ffmpeg, 1 for an exception while recording; otherwise
// RecordPlays decides.
constexpr int ExitOutputFailed = 1;
constexpr int ExitBadUsage = 2;

// The whole script, or false with errno set.
bool ReadScript(const std::string& path, std::string& text) {
    // A path of "-" reads standard input, which this function did not open and so leaves open
    // below.
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    // A count of 0 ends the loop at the end of the file and on an error alike; only ferror tells
    // them apart, and it must be asked before fclose. After an error, text keeps what was read so
    // far.
    const bool ok = std::ferror(file) == 0;
    if (file != stdin) {
        std::fclose(file);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    RecorderOptions options;
    try {
        options = ParseRecorderOptions(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "vorlume-record: %s\nTry 'vorlume-record --help'.\n", error.what());
        return ExitBadUsage;
    }
    if (options.help) {
        std::fputs(RecorderUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("vorlume-record %s\n", VORLUME_VERSION);
        return 0;
    }
    // An optional tool: without it, nothing is done at all.
    if (!options.videoFile.empty() && VideoOutput::FindFfmpeg().isEmpty()) {
        std::fprintf(stderr,
                     "vorlume-record: --video '%s' needs ffmpeg, which is not on PATH; "
                     "install it (Debian: apt install ffmpeg)\n",
                     options.videoFile.c_str());
        return ExitBadUsage;
    }

    std::string text;
    // Cleared so that an older error is not reported as the reason; if it is still 0 after a
    // failure, the message says "read error".
    errno = 0;
    if (!ReadScript(options.script, text)) {
        std::fprintf(stderr, "vorlume-record: cannot read '%s': %s\n", options.script.c_str(),
                     errno != 0 ? std::strerror(errno) : "read error");
        return ExitBadUsage;
    }
    std::vector<ScriptAction> actions;
    try {
        actions = ParseRecorderScript(text, StoredForm::ListedButtonNames());
    } catch (const ScriptError& error) {
        const std::string file = options.script == "-" ? "<stdin>" : options.script;
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), error.Line(), error.what());
        return ExitBadUsage;
    }

    if (!options.show) {
        // Qt picks its platform when the QApplication is made, so this must come first. The 1
        // replaces a value already in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    return RunWithLargeStack([&] {
        // Made on the thread that makes the QApplication: the check's first
        // Qt object makes its thread Qt's main thread.
        std::optional<DisplayCheck> display;
        if (options.show) {
            display.emplace();
            if (!display->Missing().empty()) {
                std::fprintf(stderr, "vorlume-record: --show: %s\n", display->Missing().c_str());
                return ExitBadUsage;
            }
        }
        const RuntimeDirectoryForRun runtimeDirectory;
        // One argument, the program's name: Qt must not interpret the recorder's own options.
        // QApplication keeps a reference to this count, so it has to outlive the application.
        int qtArgc = 1;
        PrepareWindowApplication();
        QApplication qtApplication(qtArgc, argv);
        display.reset();  // Qt has its own connection now
        // The size the effects play at: the stored picture's unless --size says.
        const QSize area = options.size ? QSize(options.size->width, options.size->height)
                                        : StoredPicture(ThisBuild()).size();
        // Stays null when neither --picture nor --size is given; settings.picture is then left
        // unset. With --size alone, the stored picture is fitted to that size.
        QImage picture;
        if (!options.pictureFile.empty()) {
            try {
                picture =
                    LoadPictureFile(QString::fromStdString(options.pictureFile), area, options.fit,
                                    options.grey ? PictureColours::Grey : PictureColours::Keep);
            } catch (const PictureError& error) {
                std::fprintf(stderr, "vorlume-record: --picture '%s': %s\n",
                             options.pictureFile.c_str(), error.what());
                return ExitBadUsage;
            }
        } else if (options.size) {
            picture = FitPicture(StoredPicture(ThisBuild()), area, options.fit);
        }
        // Every message of the run goes here, so that none lands on the progress line.
        ErrorStream errors;
        const QtMessagesOnTheirOwnLine qtMessages(errors);
        try {
            FrameRecorder recorder(options, errors);
            ScriptRunSettings settings;
            settings.build = &ThisBuild();
            settings.show = options.show;
            settings.maxPresentCalls = options.maxFrames;
            settings.seed = options.seed;
            settings.writeError = [&errors](const std::string& line) { errors.Message(line); };
            if (!picture.isNull()) {
                // Only a pointer is passed on, so the picture must stay alive and unchanged until
                // the plays are over.
                settings.picture = &picture;
            }
            const PlayScript play = [&](bool firstOfTwo, const ShownFrameSink& onShown) {
                // Each play works on its own copy, so what is silenced for a first play does not
                // carry over to the second.
                ScriptRunSettings once = settings;
                if (firstOfTwo) {
                    // Unseen and unheard: the second play shows and says it all.
                    once.show = false;
                    once.hidden = true;
                    once.writeError = [](const std::string&) {};
                }
                StartFresh();
                return RunScript(actions, once, onShown);
            };
            const int status = RecordPlays(recorder, NeedsFirstPlay(options, picture), play);
            return status;
        } catch (const std::exception& error) {
            // The recorder has been destroyed by now, but errors was made outside the try block
            // and can still take the message.
            errors.Message("vorlume-record: " + std::string(error.what()) + "\n");
            return ExitOutputFailed;
        }
    });
}
