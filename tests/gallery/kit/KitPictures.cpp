// The kit's pictures, under the names the widgets load ("6031", "23101"...)
// or that the kit scenes pass them; sizes in pixels at two per point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KitGallery.h"
#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace kitgallery {

namespace {

Rgba shade(Rgba c, int d) {
    auto ch = [d](int v) { return static_cast<unsigned char>(std::clamp(v + d, 0, 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// A face of one colour with a lighter border of b pixels.
gallery::PictureFill face(int w, int h, Rgba c, int b) {
    return [=](int x, int y) {
        const bool edge = x < b || y < b || x >= w - b || y >= h - b;
        return edge ? shade(c, 60) : c;
    };
}

// A disc of colour c, clear outside.
gallery::PictureFill disc(int side, Rgba c) {
    return [=](int x, int y) {
        const float r = side / 2.f, d = std::hypot(x + 0.5f - r, y + 0.5f - r);
        if (d > r) return Rgba{0, 0, 0, 0};
        return d > r - 3 ? shade(c, -70) : c;
    };
}

// 3 x 3 cells of 20 pixels: gold corners, brown edges, beige middle.
Rgba decorated(int x, int y) {
    const bool midX = x >= 20 && x < 40, midY = y >= 20 && y < 40;
    if (midX && midY) return {235, 220, 180, 255};
    if (!midX && !midY) return {230, 180, 40, 255};
    return {140, 90, 40, 255};
}

// A check box: a light frame around a dark or a green centre.
gallery::PictureFill checkBox(bool checked) {
    return [=](int x, int y) {
        if (x < 5 || y < 5 || x >= 35 || y >= 35) return Rgba{230, 230, 230, 255};
        if (checked && x >= 10 && y >= 10 && x < 30 && y < 30) return Rgba{40, 200, 90, 255};
        return Rgba{50, 50, 60, 255};
    };
}

// A close button: red with a white cross.
gallery::PictureFill closeFace(Rgba c) {
    return [=](int x, int y) {
        if (std::abs(x - y) < 3 || std::abs(x + y - 39) < 3) return Rgba{255, 255, 255, 255};
        return c;
    };
}

// A diamond of 32 pixels.
Rgba gem(int x, int y) {
    const int d = std::abs(x - 16) + std::abs(y - 16);
    return d < 15 ? kGem : Rgba{0, 0, 0, 0};
}

}  // namespace

bool writePictures(const std::string& dir) {
    engine::FileUtils& fu = engine::FileUtils::shared();
    if (!fu.createDirectory(dir)) return false;
    const std::string base = dir.back() == '/' ? dir : dir + "/";
    const struct {
        const char* name;
        int w, h;
        gallery::PictureFill fill;
    } pictures[] = {
        {"kit_face_n@2x.png", 120, 48, face(120, 48, kFaceNormal, 3)},
        {"kit_face_p@2x.png", 120, 48, face(120, 48, kFacePressed, 3)},
        {"kit_face_d@2x.png", 120, 48, face(120, 48, kFaceDisabled, 3)},
        {"kit_item@2x.png", 100, 72, face(100, 72, {90, 70, 140, 255}, 3)},
        {"kit_item_sel@2x.png", 100, 72, face(100, 72, {200, 120, 40, 255}, 3)},
        {"6031@2x.png", 40, 40, checkBox(false)},
        {"6032@2x.png", 40, 40, checkBox(true)},
        {"23101@2x.png", 400, 240, face(400, 240, kAlertBack, 4)},
        {"20305@2x.png", 100, 40, face(100, 40, kAlertButton, 2)},
        {"20306@2x.png", 100, 40, face(100, 40, shade(kAlertButton, -50), 2)},
        {"20201@2x.png", 40, 40, closeFace({200, 40, 40, 255})},
        {"20202@2x.png", 40, 40, closeFace({120, 20, 20, 255})},
        {"kit_box@2x.png", 60, 60, decorated},
        {"kit_bar@2x.png", 60, 20, face(60, 20, kProgress, 2)},
        {"kit_frame@2x.png", 60, 24, face(60, 24, {230, 230, 210, 255}, 3)},
        {"kit_track@2x.png", 300, 16, face(300, 16, kTrack, 2)},
        {"kit_fill@2x.png", 300, 16, face(300, 16, kProgress, 2)},
        {"kit_thumb@2x.png", 32, 32, disc(32, kThumb)},
        {"kit_field@2x.png", 30, 30, face(30, 30, {240, 240, 240, 255}, 3)},
        {"kit_well@2x.png", 30, 30, face(30, 30, {50, 50, 70, 255}, 3)},
        {"kit_gem@2x.png", 32, 32, gem},
        {"kit_tip@2x.png", 40, 20, face(40, 20, {30, 30, 30, 220}, 2)},
    };
    for (const auto& pic : pictures) {
        const std::string path = base + pic.name;
        if (fu.isFileExist(path)) continue;
        if (!gallery::writePicture(path, pic.w, pic.h, pic.fill)) {
            engine::logWarn("kit gallery: cannot write %s", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace kitgallery
