#pragma once
#include <string>
#include <vector>

#include "CCKit/KitHelpers.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/gl/Text.h"

struct _MOVE_ITEM_INFO_;
namespace engine {
class Array;
class LabelAtlas;
class RenderTexture;
class LabelTTF;
class Sprite;
}  // namespace engine
class CCButton;
class CCScrollButton;

// Free helpers every screen uses: picture names to sprites, buttons, labels,
// numbers with units, colour ids (the kit's own in KitHelpers.h).

// A sprite of a picture file (a downloaded copy in the writable folder
// first) or, with a sheet, of the sheet's frame named name. Null when
// missing or when a name has a folder part.
engine::Sprite* getCCSprite(const char* name, const char* sheet);
// getCCSprite(name, null) stretched to the window; the sheet is not used.
engine::Sprite* getScaleCCSprite(const char* name, const char* sheet);
// The picture FIT_STR(base, "png") as a sprite; null for a null or empty
// name and when it is missing.
engine::Sprite* picture(const std::string& base);
engine::Sprite* picture(const char* base);

// A scroll-menu item of the three pictures; a title becomes an "Arial" 13
// label (tag 1000003, z 2). extra is not used.
CCScrollButton* getScrollButton(engine::Object* target, engine::ObjectSelector selector, const char* normal,
                                const char* selected, const char* title, const char* extra, const char* disabled);

// A digit-atlas label in style 0, 1 or 2 (18 x 31 cells from "0"); null for
// another style or a missing picture.
engine::LabelAtlas* getLabelAtlas(const char* text, char style);

// The number with the localised unit word of its size class (see the table
// in the cpp).
std::string getValueMaxUnit(int value, int type);

// The colour of a colour id (0xRRGGBB in ColorData); white without record.
engine::ccColor3B getCCC3ByColorId(unsigned char id);

// a + floor(r / 2^31 * (b - a + 1)) with r the next 31-bit value of the
// shared generator; from a to b inclusive.
int random(int a, int b);

std::string strToLower(const std::string& text);

void highLightCCSprite(engine::Sprite* sprite);
void darkenCCSprite(engine::Sprite* sprite);
void resetCCSprite(engine::Sprite* sprite);

// A hero head on the frame of its quality (the general's when quality < 1),
// with a type mark at the top-left when mark > 0, on the slot picture when
// withSlot; the placeholder "20102" when nothing results.
engine::Sprite* getHeadCCSprite(const char* name, int generalId, bool withSlot, short quality, short mark);
// An item icon on its quality frame (the catalogue's when quality <= 0);
// slot and placeholder as for heads.
engine::Sprite* getShopCCSprite(const char* name, int itemId, bool withSlot, short quality);

// The gained items as icons with counts rising over the running scene.
void publicMoveItem(const std::vector<_MOVE_ITEM_INFO_>& items);
// Three rain systems on the running scene for 2 s.
void playRainEffect();

// The label's outline: twelve copies in the stroke colour around it in a
// render texture placed where the label is; the caller adds it behind.
engine::RenderTexture* createStroke(engine::LabelTTF* label, float size, const engine::ccColor3B& colour);

// n frames of equal width cut from one picture; retained for the caller.
engine::Array* getAnimationArray(const char* name, short n);
// Frames of the pictures "name0<start+i>" (i < 10) or "name<start+i>";
// retained for the caller.
engine::Array* getAnimationArray_Tow(const char* name, short n, short start);
// The files of those pictures, as getAnimationArray_Tow looks them up.
std::vector<std::string> animationFiles_Tow(const char* name, short n, short start);
// A sprite of picture name that shows the pictures "<name less its last
// character (two from k = 10)><k>" for k = 1..n, delay seconds each, then
// removes itself. Null for n < 1, a missing or too short name, or a
// missing first picture.
engine::Sprite* getEffectSprite(const char* name, int n, float delay);
