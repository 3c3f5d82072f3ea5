#pragma once
// What the formation editor and the stage grids share: the 3x3 pot
// geometry, the toast, the
// skill strip's cells and popup, and taking a level gained in a fight.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"

namespace engine {
class Node;
class Sprite;
}
class ByteArray;
class CCButton;
class CCModalLayer;
class SingleScrollLayer;
struct SkillInfo;

namespace formation {

inline constexpr int kPotCount = 9;
inline constexpr int kPotsPerColumn = 3;
inline constexpr uint8_t kOffGrid = 255;
inline constexpr int kTagMarker = 30602;
inline constexpr int kTagHeroBase = 30604;    // hero icon of pot i: + i
inline constexpr int kTagPotBase = 30704;     // pot picture of pot i: + i
inline constexpr int kTagTargetBase = 30804;  // target mark of pot i: + i
inline constexpr int kTagSkillIcon = 1001;
inline constexpr int kTagSkillDim = 1002;
inline constexpr int kTagSkillName = 1003;
inline constexpr int kTagSkillMark = 1004;
inline constexpr int kSkillCells = 4;

inline bool onGrid(int pot) { return pot >= 0 && pot < kPotCount; }
inline bool isPotOpen(int mask, int pot) { return onGrid(pot) && (static_cast<uint16_t>(mask) >> pot & 1) != 0; }
// The player's own side puts pots 0 to 2 in the right-hand column; the
// opponent's mirrors the columns. Rows count from the bottom.
inline int potColumn(int pot, bool mirrored) { return mirrored ? pot / kPotsPerColumn : (8 - pot) / kPotsPerColumn; }
inline int potRow(int pot) { return (8 - pot) % kPotsPerColumn; }
engine::Rect potCell(int pot, bool mirrored, const engine::Size& cell);
engine::Point potCentre(int pot, bool mirrored, const engine::Size& cell);

// The feature windows' toast.
using window_parts::toast;

// The view buttons of the editor and the stage screen ("20321", STLiti 12).
CCButton* viewButton(engine::Object* target, engine::ObjectSelector selector, const char* key);
// The looping selection marker (made once, held by the caller) on layer at
// a point, shown.
void placeMarker(engine::Sprite*& marker, engine::Node* layer, const engine::Point& at, int z);

// The skill strip rebuilt with its four cells and the moving marker on the
// selection; onlyShow keeps that selection from telling the delegate.
void loadSkillStrip(SingleScrollLayer* strip, int selection, bool onlyShow);
// Cell k of a skill strip: the skill's item icon with its name, marked when
// it is the active skill and dimmed otherwise; an empty slot without a skill.
void fillSkillCell(engine::Node* cell, const SkillInfo* skill);
// The skill's level text in a popup in the middle of the screen (null when
// the popup cannot be made).
CCModalLayer* openSkillPopup(const SkillInfo& skill);
// Closes a popup (0.1 s) and clears the pointer.
void closePopup(CCModalLayer*& popup);
// The hero info panel: a 200 x 200 popup centred at `at` with the hero's
// head, "NAME_LEVEL" and the body text.
struct HeroPanel {
    std::string head;
    int generalId = 0;
    std::string name;
    int level = 0;
    std::string body;
};
CCModalLayer* openHeroPanel(const engine::Point& at, const HeroPanel& hero);
// A line break and the manual's name and description after the text of
// "METHOD_OF_SWORD"; empty for an unknown manual.
std::string manualLine(int methodId);

// The index of the first skill with the selected flag, or -1.
int selectedSkillIndex(const std::vector<SkillInfo>& skills);

// The player's level becomes newLevel when it is higher: the experience
// drops by the requirement of every level passed, from the player-level
// table (a level without a record asks nothing) or, for the first one, the
// given requirement; it never drops below 0.
void takeLevel(int16_t newLevel, const int32_t* firstRequirement = nullptr);

}  // namespace formation
