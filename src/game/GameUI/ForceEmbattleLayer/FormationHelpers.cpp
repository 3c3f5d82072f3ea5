/*
 * Gives the formation screens their shared building blocks: pot rectangles on the 3x3 grid, the
 * selection marker, skill cells, info popups and the level-up arithmetic. No state is kept here;
 * the caller holds the marker and popup pointers, and the functions that create those objects
 * retain them on its behalf. A popup from openSkillPopup or openHeroPanel therefore has to go back
 * through closePopup, which drops that reference. takeLevel stands apart from the drawing work,
 * since it writes the new level and experience straight into MainCityData.
 */
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"

#include <algorithm>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/CCScrollButton.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/CardInfo.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/RmsSkillData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace formation {

namespace {

constexpr float kSkillNameStrip = 16;
const Size kSkillCellSize(70, 70);
constexpr float kPopupTextWidth = 160;
constexpr float kPopupWidth = 170;
constexpr float kPanelSize = 200;
constexpr float kPanelMargin = 5;
constexpr float kPanelText = 190;

}  // namespace

// Column and row both come from the pot number. With 60 x 60 cells pot 0 has row (8 - 0) % 3 = 2
// and starts at (120, 120) on the player's side but at (0, 120) when mirrored; mirroring swaps the
// columns and leaves the rows alone.
Rect potCell(int pot, bool mirrored, const Size& cell) {
    return Rect(potColumn(pot, mirrored) * cell.width, potRow(pot) * cell.height, cell.width, cell.height);
}

Point potCentre(int pot, bool mirrored, const Size& cell) {
    const Rect r = potCell(pot, mirrored, cell);
    return Point(r.origin.x + cell.width / 2, r.origin.y + cell.height / 2);
}

CCButton* viewButton(Object* target, ObjectSelector selector, const char* key) {
    return window_parts::greyWhenDisabled(
        window_parts::captionButton(target, selector, key, "20321", "20322", nullptr, 12, -128), "20321");
}

void placeMarker(Sprite*& marker, Node* layer, const Point& at, int z) {
    if (!layer) return;
    if (!marker) {
        marker = SingleGridAnimateOfMovingAround::create();
        if (!marker) return;
        // The caller's pointer must outlive the layer's hold: without this reference
        // removeFromParent below could destroy the sprite while marker still points at it.
        marker->retain();
    }
    // z counts only when the marker joins a layer; a later call for the same layer just moves it.
    if (marker->getParent() != layer) {
        marker->removeFromParent();
        layer->addChild(marker, z, kTagMarker);
    }
    marker->setPosition(at);
    marker->setVisible(true);
}

void loadSkillStrip(SingleScrollLayer* strip, int selection, bool onlyShow) {
    if (!strip) return;
    strip->setSelectIndex(selection);
    strip->setIsOnlyShow(onlyShow);
    strip->loadSingleScroll(kSkillCells, kSingleChooseMarker, true);
}

void fillSkillCell(Node* cell, const SkillInfo* skill) {
    if (!cell) return;
    // Clearing by tag first lets a cell be filled again without stacking new pictures on old ones.
    for (int tag : {kTagSkillIcon, kTagSkillDim, kTagSkillName, kTagSkillMark}) cell->removeChildByTag(tag);
    auto* button = dynamic_cast<CCScrollButton*>(cell);
    // A strip without frames gives its buttons no size of their own.
    if (cell->getContentSize().width == 0 || cell->getContentSize().height == 0) cell->setContentSize(kSkillCellSize);
    const Size size = cell->getContentSize();
    // The cell's box: a scroll button's is centred on its origin.
    const Point a = cell->getAnchorPoint(), inPoints = cell->getAnchorPointInPoints();
    // For a 70 x 70 cell with anchor 0.5 and an anchor point of (35, 35) the corner is (0, 0). If
    // the anchor point reads (0, 0), the corner is (-35, -35) and the centre lands on the origin.
    const Point corner(inPoints.x - size.width * a.x, inPoints.y - size.height * a.y);
    const Point centre = corner + Point(size.width / 2, size.height / 2);
    if (!skill) {
        if (Sprite* slot = getCCSprite(FIT_STR("20102", "png").c_str(), nullptr)) {
            slot->setPosition(centre);
            cell->addChild(slot, 0, kTagSkillIcon);
        }
        if (button) button->setIsCanClick(false);
        return;
    }
    if (button) button->setIsCanClick(true);
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(skill->int1);
    Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", skill->int1, false, item ? item->quality : 0);
    float iconWidth = 0;
    if (icon) {
        icon->setPosition(centre);
        cell->addChild(icon, 0, kTagSkillIcon);
        iconWidth = icon->getContentSize().width;
    }
    if (LabelTTF* name = getLabel(item ? item->name.c_str() : "", nullptr, "Arial", 10, Size(), gl::TextHAlign::Center)) {
        // At least as wide as the icon, and wider for a long name with 2 points to spare on each
        // side: a 60 wide icon under a 70 wide name gives 74.
        const float w = std::max(iconWidth, name->getContentSize().width + 4);
        if (LayerColor* strip = LayerColor::create(ccColor4B{0, 0, 0, 128}, w, kSkillNameStrip)) {
            strip->setPosition(centre.x - w / 2, corner.y + 8 - kSkillNameStrip / 2);
            name->setPosition(w / 2, kSkillNameStrip / 2);
            strip->addChild(name);
            cell->addChild(strip, 2, kTagSkillName);
        }
    }
    if (skill->byte1 == 1) {
        if (Sprite* mark = getCCSprite(FIT_STR("yaoji_bg_7", "png").c_str(), nullptr)) {
            mark->setAnchorPoint(Point(0, 0));
            // The mark's top edge meets the middle of the cell, so it hangs down from there along
            // the left side.
            mark->setPosition(corner.x, corner.y + size.height / 2 - mark->getContentSize().height);
            cell->addChild(mark, 3, kTagSkillMark);
        }
    } else if (LayerColor* dim = LayerColor::create(ccColor4B{1, 1, 1, 70}, size.width, size.height)) {
        // z 4 lies above the icon (0) and the name strip (2), so both are dimmed.
        dim->setPosition(corner);
        cell->addChild(dim, 4, kTagSkillDim);
    }
}

// Both null returns come before the popup is created, so a caller that gets null has nothing to
// close.
CCModalLayer* openSkillPopup(const SkillInfo& skill) {
    const RmsSkillInfo* level = RmsSkillData::instance()->getRmsSkillInfoByIdAndLv(skill.methodId, skill.level);
    if (!level) return nullptr;
    LabelTTF* text = getLabel(strFormat("%s\n%s", level->text1.c_str(), level->text2.c_str()).c_str(), nullptr,
                              "Arial", 12, Size(kPopupTextWidth, 0), gl::TextHAlign::Left);
    if (!text) return nullptr;
    // The box follows the wrapped text with 5 points left and right and 12 above and below: text
    // 36 high gives 170 x 60.
    const Size box(kPopupWidth, text->getContentSize().height + 24);
    auto* popup = new CCModalLayer(Rect(Point(), box));
    popup->show(false);
    popup->retain();  // held by the opener until closePopup
    if (NineSliceSprite* back = NineSliceSprite::create(FIT_STR("6022", "png"), box)) {
        back->setPosition(box.width / 2, box.height / 2);
        popup->addChild(back);
    }
    text->setPosition(box.width / 2, box.height / 2);
    popup->addChild(text, 1);
    return popup;
}

CCModalLayer* openHeroPanel(const Point& at, const HeroPanel& hero) {
    const Size box(kPanelSize, kPanelSize);
    auto* panel = new CCModalLayer(Rect(Point(), box));
    panel->show(false);
    panel->retain();  // held by the opener until closePopup
    panel->setPosition(at);
    if (NineSliceSprite* back = NineSliceSprite::create(FIT_STR("6022", "png"), box)) {
        back->setPosition(box.width / 2, box.height / 2);
        panel->addChild(back);
    }
    float iconRight = kPanelMargin;
    float iconBottom = box.height - kPanelMargin;
    if (Sprite* head = getHeadCCSprite(hero.head.c_str(), hero.generalId, false, 0, 0)) {
        const Size s = head->getContentSize();
        head->setPosition(kPanelMargin + s.width / 2, box.height - kPanelMargin - s.height / 2);
        panel->addChild(head, 1);
        iconRight = kPanelMargin + s.width;
        iconBottom = box.height - kPanelMargin - s.height;
    }
    const std::string title = strFormatChecked(CCLocalizedString("NAME_LEVEL"), hero.name, hero.level);
    // What remains beside the head, less a margin on each side. A 60 wide head ends at 65 and
    // leaves 200 - 65 - 10 = 125, so the title runs from 70 to 195; the floor of 10 keeps the
    // width positive beside a very wide head.
    const float titleWidth = std::max(10.0f, box.width - iconRight - kPanelMargin * 2);
    if (LabelTTF* name = getLabel(title.c_str(), nullptr, "Arial", 12, Size(titleWidth, 0), gl::TextHAlign::Left)) {
        name->setAnchorPoint(Point(0, 1));
        name->setPosition(iconRight + kPanelMargin, box.height - kPanelMargin);
        panel->addChild(name, 1);
    }
    if (LabelTTF* body = getLabel(hero.body.c_str(), nullptr, "Arial", 12, Size(kPanelText, 0), gl::TextHAlign::Left)) {
        body->setAnchorPoint(Point(0, 1));
        body->setPosition(kPanelMargin, iconBottom - kPanelMargin);
        panel->addChild(body, 1);
    }
    return panel;
}

// The text starts with its own line break, so callers can append the result to a body as it is,
// and an unknown manual adds no blank line.
std::string manualLine(int methodId) {
    const MethodInfo* m = RMSAction7029::instance()->getRmsMethodInfoById(static_cast<int16_t>(methodId));
    if (!m) return std::string();
    return strFormat("\n%s：%s，%s", CCLocalizedString("METHOD_OF_SWORD"), m->name.c_str(), m->text2.c_str());
}

void closePopup(CCModalLayer*& popup) {
    CCModalLayer* p = popup;
    // Cleared before the dismissal, so code that runs during dimiss already finds no popup; a
    // second call with the same pointer does nothing.
    popup = nullptr;
    if (!p) return;
    p->dimiss(0.1f);
    p->release();
}

// Uses the same byte1 test as the mark in fillSkillCell. If several skills carry the flag, the
// first one wins.
int selectedSkillIndex(const std::vector<SkillInfo>& skills) {
    for (size_t i = 0; i < skills.size(); ++i)
        if (skills[i].byte1 == 1) return static_cast<int>(i);
    return -1;
}

void takeLevel(int16_t newLevel, const int32_t* firstRequirement) {
    MainCityData* city = MainCityData::instance();
    if (newLevel <= city->level) return;
    int64_t exp = city->exp;
    // Walks the levels being left, not the one reached. From level 10 with 900 experience to level
    // 12, a first requirement of 300 and a level 11 record of 400 leave 200.
    for (int16_t l = city->level; l < newLevel; ++l) {
        if (l == city->level && firstRequirement)
            exp -= *firstRequirement;
        else if (const RmsMartialInfo* record = RmsMartialData::instance()->getRmsMartialInfoByLevel(l))
            exp -= record->int1;
    }
    // Written only after the loop, which compares against the old level to decide where
    // firstRequirement applies.
    city->level = newLevel;
    city->exp = static_cast<int32_t>(std::max<int64_t>(0, exp));
}

}  // namespace formation
