// vorlume-make-launcher-icons OUTPUT_DIR
//
// Writes the launcher's icons, drawn from the stored icon's design:
//   OUTPUT_DIR/vorlume.svg and OUTPUT_DIR/vorlume-48.png, -128.png, -256.png

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/LauncherIcon.h"

// Returns 2 for a wrong argument count and 1 at the first file that cannot be written; files
// finished before that stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: vorlume-make-launcher-icons OUTPUT_DIR\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QSaveFile svg(dir + QStringLiteral("/vorlume.svg"));
    const std::string text = LauncherIcon::Svg();
    // The tests run in order, so commit is reached only after every byte was accepted. Until
    // commit succeeds, a file already at that name is left as it was.
    if (!svg.open(QIODevice::WriteOnly) ||
        svg.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !svg.commit()) {
        std::fprintf(stderr, "vorlume-make-launcher-icons: cannot write %s\n",
                     qPrintable(svg.fileName()));
        return 1;
    }
    for (const int side : {48, 128, 256}) {
        const std::vector<uint8_t> rgba = LauncherIcon::Rgba(side);
        // QImage uses the vector's memory without copying it, so rgba must live until the save
        // below is done. Rows are side * 4 bytes with no padding.
        const QImage image(rgba.data(), side, side, qsizetype{side} * 4, QImage::Format_RGBA8888);
        const QString name = dir + QStringLiteral("/vorlume-%1.png").arg(side);
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "vorlume-make-launcher-icons: cannot write %s\n",
                         qPrintable(name));
            return 1;
        }
    }
    return 0;
}
