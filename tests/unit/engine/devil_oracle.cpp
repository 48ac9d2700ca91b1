/*
 * Writes a picture to a PCX file through DevIL and returns the written bytes, or an empty string
 * if any step fails. DevilPcx rearranges a top-down RGB picture into bottom-up BGR rows and passes
 * them to DevilPcxFromRawBits. That function starts DevIL on first use, loads the bits into a new
 * DevIL image, saves the file, deletes the image and reads the file back.
 */
#include "devil_oracle.h"

#include <IL/il.h>

#include <vector>

namespace {

// DevIL is started once, by the first picture it is asked to write, and stays started
// for the rest of the test program.
void StartDevil() {
    // The function-local static runs ilInit only once, on the first call, and C++ makes that first
    // run safe even if several threads call at the same time.
    [[maybe_unused]] static const bool started = [] {
        ilInit();
        return true;
    }();
}

} // namespace

std::string DevilPcxFromRawBits(const uint8_t* bottomUpBgr, int width, int height,
                                const std::string& path) {
    StartDevil();
    ILuint name = 0;
    ilGenImages(1, &name);
    // A name of 0 means no image was made, and this gives the same empty result as a failed save.
    if (name == 0) return "";
    ilBindImage(name);
    // Without this flag DevIL refuses to save over a file that already exists at the path.
    ilEnable(IL_FILE_OVERWRITE);
    const ILint depth = ilGetInteger(IL_IMAGE_DEPTH);
    bool saved = ilTexImage(static_cast<ILuint>(width), static_cast<ILuint>(height),
                            static_cast<ILuint>(depth), 3, IL_BGR, IL_UNSIGNED_BYTE,
                            const_cast<uint8_t*>(bottomUpBgr)) == IL_TRUE;
    saved = saved && ilSave(IL_PCX, path.c_str()) == IL_TRUE;
    ilDeleteImages(1, &name);
    // The file is read back only after the image has been deleted, and only when both loading and
    // saving succeeded.
    return saved ? ReadFile(path) : "";
}

std::string DevilPcx(const RgbImage& picture, const std::string& path) {
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* from = picture.At(0, y);
        // Rows are flipped: with a height of 4, picture row 0 lands in raw row 3.
        uint8_t* to = raw.data() + rowBytes * static_cast<size_t>(picture.height - 1 - y);
        for (size_t x = 0; x < rowBytes; x += 3) {
            // Red and blue swap places so that each pixel is stored in the BGR order given to
            // ilTexImage.
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
        }
    }
    return DevilPcxFromRawBits(raw.data(), picture.width, picture.height, path);
}
