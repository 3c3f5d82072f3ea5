#pragma once
#include <functional>
#include <string>

namespace gallery {

// Pictures the gallery scenes show, generated at run time ("@2x": two
// pixels per point). Sizes in points.
inline constexpr const char* kCardPicture = "gallery_card@2x.png";      // 40 x 56: red, white border, blue mark top-left
inline constexpr const char* kQuadPicture = "gallery_quad@2x.png";      // 32 x 32: red, green / blue, yellow quadrants
inline constexpr const char* kSheetList = "gallery_sheet.plist";        // frames "red", "green", "blue", "white"
inline constexpr const char* kSheetPicture = "gallery_sheet@2x.png";    // 4 frames of 32 x 32 side by side
inline constexpr const char* kDigitsPicture = "gallery_digits@2x.png";  // "0123456789:" in cells of 18 x 31
inline constexpr const char* kFlakePicture = "gallery_flake@2x.png";    // 16 x 16 soft white dot
inline constexpr const char* kPetalPicture = "gallery_petal@2x.png";    // 16 x 16 pink petal
inline constexpr const char* kBoxPicture = "gallery_box@2x.png";        // 30 x 30: frame of 10 around a light centre

// Colours of the pictures (straight RGBA).
struct Rgba {
    unsigned char r, g, b, a;
};
inline constexpr Rgba kCardRed{220, 40, 40, 255};
inline constexpr Rgba kSheetColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
inline constexpr const char* kSheetFrames[4] = {"red", "green", "blue", "white"};
inline constexpr Rgba kQuadColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
inline constexpr Rgba kDigitInk{255, 210, 80, 255};
inline constexpr Rgba kBoxEdge{40, 90, 200, 255};
inline constexpr Rgba kBoxCorner{250, 250, 250, 255};
inline constexpr Rgba kBoxCentre{200, 220, 255, 255};

// A PNG of w x h pixels coloured by fill(x, y) (y from the top).
using PictureFill = std::function<Rgba(int x, int y)>;
bool writePicture(const std::string& path, int w, int h, const PictureFill& fill);

// Writes every picture into dir (made when missing), skipping those already
// there. False when a file cannot be written.
bool writePictures(const std::string& dir);

}  // namespace gallery
