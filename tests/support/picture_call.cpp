#include "tests/support/picture_call.h"

namespace vantor::test {

HandedPicture callGetPicture(const LoadedPlugin& plugin, GetPictureFn getPicture, const char* buf,
                             intptr_t len, unsigned flag) {
    const auto untouched = reinterpret_cast<HLOCAL>(0x1);
    HLOCAL info = untouched;
    HLOCAL pixels = untouched;
    const Answer answer =
        plugin.answer([&] { return getPicture(buf, len, flag, &info, &pixels, nullptr, 0); });
    const bool infoWritten = info != untouched;
    const bool pixelsWritten = pixels != untouched;
    HandedPicture picture{answer.result, answer.status, {}, {}, infoWritten || pixelsWritten};
    if (infoWritten) picture.info = plugin.take(info);
    if (pixelsWritten) picture.pixels = plugin.take(pixels);
    if (picture.result == VANTOR_OK) {
        EXPECT_TRUE(infoWritten && pixelsWritten) << "a picture was not handed out whole";
    } else {
        EXPECT_FALSE(infoWritten) << "a failed call handed out an info block";
        EXPECT_FALSE(pixelsWritten) << "a failed call handed out a pixel block";
    }
    return picture;
}

}  // namespace vantor::test
