#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

// One test scene per engine feature, built only from engine classes and
// pictures generated at run time, plus an index that opens them. The
// render tests draw these scenes; the desktop host lists and shows them.
namespace gallery {

struct SceneInfo {
    std::string name;   // what createScene takes
    std::string title;  // shown on the index and in the scene
};

// Every feature scene, in index order ("index" itself is not listed); the
// engine's own first, then the registered ones. A registration may move it.
const std::vector<SceneInfo>& listScenes();

// Fills the content node of a new scene of the gallery's frame.
using SceneBuilder = std::function<void(engine::Node* content)>;
// Adds a scene (with its Back tile and title) to the list and the index.
// False, with a log line, for an empty name, "index", a name already listed
// or an empty builder.
bool registerScene(const std::string& name, const std::string& title, SceneBuilder build);
// A new scene by name ("index" or a listed name), its pictures written and
// its folder first on the search paths; null, with a log line, for an
// unknown name or when the pictures cannot be written. Autoreleased.
engine::Scene* createScene(const std::string& name);

// The folder the pictures go to; by default a fresh temporary folder,
// removed at exit. Set it before the first createScene to keep them.
void setResourceFolder(const std::string& dir);
const std::string& resourceFolder();

// Tags of the nodes the render tests look at: all of them are direct
// children of the scene's content node (the scene's child with kTagContent).
inline constexpr int kTagContent = 1000;
inline constexpr int kTagBack = 1001;  // the "Back" tile of a feature scene
inline constexpr int kTagTitle = 1002;

// "sprites"
inline constexpr int kTagSpritePlain = 1, kTagSpriteFlipX = 2, kTagSpriteFlipY = 3, kTagSpriteRotated = 4,
                     kTagSpriteTinted = 5, kTagSpriteFaded = 6, kTagSpriteAdditive = 7, kTagSpriteScaled = 8,
                     kTagSpriteRect = 9;
// "sheets": sprites of the frames "red", "green", "blue", "white" have the
// tags 1 to 4; a batch node of the sheet 10; an animated sprite 11.
inline constexpr int kTagSheetFrame1 = 1, kTagSheetBatch = 10, kTagSheetAnimated = 11;
// "labels"
inline constexpr int kTagLabelLine = 1, kTagLabelWrapped = 2, kTagLabelVertical = 3, kTagLabelCentred = 4,
                     kTagLabelRight = 5, kTagLabelColoured = 6, kTagLabelMixed = 7;
// "atlas"
inline constexpr int kTagAtlasAll = 1, kTagAtlasCount = 2, kTagAtlasScaled = 3;
// "grey": the picture as it is and in grey
inline constexpr int kTagGreyOriginal = 1, kTagGreySprite = 2;
// "particles": rain, snow, flower
inline constexpr int kTagRain = 1, kTagSnow = 2, kTagFlower = 3;
// "orbit-camera": cards turned to 0, 45 and 90 degrees after
// kOrbitSeconds, and one turning for ever
inline constexpr int kTagOrbit0 = 1, kTagOrbit45 = 2, kTagOrbit90 = 3, kTagOrbitSpinning = 4;
inline constexpr float kOrbitSeconds = 0.5f;
// "nine-slice": boxes of the 30 x 30 picture (corners 10 x 10)
inline constexpr int kTagNineWide = 1, kTagNineTall = 2, kTagNineSmall = 3, kTagNineFlipped = 4,
                     kTagNineRotated = 5, kTagNineGrey = 6;
// "clipping": a clip with an oversized card; a parent scaled by 0.5 (and
// moving) holding a clip of the green frame, which holds a nested clip of
// the blue frame
inline constexpr int kTagClipPlain = 1, kTagClipParent = 2, kTagClipScaled = 3, kTagClipNested = 4;
// "render-texture": a texture drawn into once, a sprite showing its
// texture at half size, and a label with an outline drawn twelve times
// into a texture behind it
inline constexpr int kTagRenderTexture = 1, kTagRenderSprite = 2, kTagOutlineLabel = 3, kTagOutline = 4;
inline constexpr unsigned char kOutlineColour[3] = {255, 0, 0};

// The content node of a gallery scene (null for another scene).
engine::Node* contentOf(engine::Scene* scene);

}  // namespace gallery
