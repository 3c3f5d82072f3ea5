#pragma once
#include <string>

#include "GalleryPictures.h"

// Scenes of the widget kit for the engine's gallery: the desktop host shows
// them after the engine's scenes and the kit's render tests draw them. Their
// pictures are generated into the gallery's folder.
namespace kitgallery {

// Adds the kit's scenes to the gallery; later calls do nothing.
void registerScenes();

inline constexpr const char* kSceneButtons = "kit-buttons";
inline constexpr const char* kSceneScrolling = "kit-scrolling";
inline constexpr const char* kSceneBoxes = "kit-boxes";
inline constexpr const char* kSceneInput = "kit-input";
inline constexpr const char* kScenePopups = "kit-popups";

// Every scene: a label (a direct child of the content node) saying what the
// last tap, drag or answer did.
inline constexpr int kTagStatus = 100;

// "kit-buttons": push, toggle, disabled and held-pressed buttons, a column
// of check buttons (two to a row, the third disabled), a picture and its
// grey sprite.
inline constexpr int kTagButtonPush = 1, kTagButtonToggle = 2, kTagButtonDisabled = 3, kTagButtonPressed = 4,
                     kTagChooser = 5, kTagGreyOriginal = 6, kTagGreySprite = 7;
// "kit-scrolling": a scroll view of 20 rows, a scroll menu of 8 items, a
// paging layer of 3 pages.
inline constexpr int kTagScrollView = 1, kTagScrollMenu = 2, kTagPages = 3;
inline constexpr int kScrollRows = 20, kMenuItems = 8, kPageCount = 3;
// "kit-boxes": a decorated box, a stretch box, a clip layer holding an
// oversized picture, a progress bar at 60 %, a shadow label and a rich-text
// label with two colours and a picture.
inline constexpr int kTagDecorated = 1, kTagStretch = 2, kTagClip = 3, kTagProgress = 4, kTagShadowLabel = 5,
                     kTagRichText = 6;
// "kit-input": a text field, a password field, an edit box and a slider.
inline constexpr int kTagTextField = 1, kTagPasswordField = 2, kTagEditBox = 3, kTagSlider = 4;
// "kit-popups": buttons that open each popup.
inline constexpr int kTagOpenModal = 1, kTagOpenAlert = 2, kTagOpenCloseAlert = 3, kTagOpenToast = 4,
                     kTagOpenTip = 5, kTagOpenMask = 6, kTagOpenGuide = 7;

// Picture colours (straight RGBA) the render tests look for.
using gallery::Rgba;
inline constexpr Rgba kFaceNormal{60, 140, 220, 255};
inline constexpr Rgba kFacePressed{30, 80, 150, 255};
inline constexpr Rgba kFaceDisabled{120, 120, 120, 255};
inline constexpr Rgba kAlertBack{70, 50, 110, 255};
inline constexpr Rgba kAlertButton{200, 150, 40, 255};
inline constexpr Rgba kThumb{250, 200, 40, 255};
inline constexpr Rgba kTrack{80, 80, 80, 255};
inline constexpr Rgba kProgress{40, 200, 90, 255};
inline constexpr Rgba kGem{40, 200, 230, 255};

// Writes the kit's pictures into dir, skipping those already there. False
// when one cannot be written.
bool writePictures(const std::string& dir);

}  // namespace kitgallery
