/*
 * Computes with zlib and giflib what a test compares the recorder's output with. Checksum text is
 * built from frames the test already has, while the two GIF decoders go the other way, from a file
 * to frames. Both decoders read the whole file, paint its images in order on one canvas and keep a
 * copy after each. A file that cannot be read is reported as a test failure and gives an empty
 * result without ending the test, so a caller must check the number of frames before indexing
 * them.
 */
#include "RecorderProcess.h"

#include <gif_lib.h>
#include <zlib.h>

// Gives one line a frame, counted from 1, such as "1 276x185 0012abcd". Frames must have one byte
// a pixel, since width() is used as the byte count of a row.
std::string ChecksumLines(const std::vector<QImage>& frames) {
    std::string lines;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage& frame = frames[i];
        uLong crc = crc32(0L, Z_NULL, 0);
        // Goes row by row because QImage pads rows to a multiple of four bytes: at width 277,
        // three padding bytes would otherwise enter the sum.
        for (int y = 0; y < frame.height(); ++y) {
            crc = crc32(crc, frame.constScanLine(y), static_cast<uInt>(frame.width()));
        }
        char line[64];
        std::snprintf(line, sizeof line, "%zu %dx%d %08lx\n", i + 1, frame.width(), frame.height(),
                      static_cast<unsigned long>(crc));
        lines += line;
    }
    return lines;
}

DecodedGif DecodeGif(const std::filesystem::path& path) {
    DecodedGif decoded;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot read " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return decoded;
    }
    QImage canvas(gif->SWidth, gif->SHeight, QImage::Format_Grayscale8);
    canvas.fill(0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // No colour index equals this value, so a frame without a control block is painted whole;
        // a plain 0 would hide colour 0.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        // Frames are drawn over one another; nothing else is expected.
        EXPECT_TRUE(control.DisposalMode == DISPOSE_DO_NOT ||
                    control.DisposalMode == DISPOSAL_UNSPECIFIED)
            << "frame " << i;
        // A frame's own colour table takes precedence over the file's.
        const ColorMapObject* colours =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& place = image.ImageDesc;
        for (int y = 0; y < place.Height; ++y) {
            for (int x = 0; x < place.Width; ++x) {
                const int index = image.RasterBits[y * place.Width + x];
                // A transparent pixel keeps what earlier frames left there.
                if (index == control.TransparentColor) continue;
                const GifColorType& colour = colours->Colors[index];
                EXPECT_TRUE(colour.Red == colour.Green && colour.Green == colour.Blue);
                canvas.scanLine(place.Top + y)[place.Left + x] = colour.Red;
            }
        }
        // The canvas is not cleared between images, so frame i shows images 0 to i together.
        decoded.frames.push_back(canvas.copy());
        decoded.delays.push_back(control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// Works as DecodeGif does, but insists on a global colour table and returns neither delays nor a
// check of the disposal mode.
DecodedColourGif DecodeColourGif(const std::filesystem::path& path) {
    DecodedColourGif decoded;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
        ADD_FAILURE() << "cannot read " << path << " or it has no global colour table";
        DGifCloseFile(gif, &error);
        return decoded;
    }
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        // Red 0x12, green 0x34 and blue 0x56 become 0x123456.
        decoded.table.push_back(uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue);
    }
    QImage canvas(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
    canvas.fill(0xFF000000);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // Pixels are looked up in the global table alone, so a frame with its own table would come
        // out in wrong colours.
        EXPECT_EQ(image.ImageDesc.ColorMap, nullptr) << "frame " << i << " has its own colours";
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& place = image.ImageDesc;
        for (int y = 0; y < place.Height; ++y) {
            for (int x = 0; x < place.Width; ++x) {
                const int index = image.RasterBits[y * place.Width + x];
                if (index == control.TransparentColor) continue;
                EXPECT_LT(index, gif->SColorMap->ColorCount);
                // Sets the alpha byte, turning 0x123456 into the opaque 0xFF123456.
                canvas.setPixel(place.Left + x, place.Top + y,
                                0xFF000000 | decoded.table[static_cast<std::size_t>(index)]);
            }
        }
        decoded.frames.push_back(canvas.copy());
    }
    // Frees the images and colour tables too, so it has to follow their last use.
    DGifCloseFile(gif, &error);
    return decoded;
}
