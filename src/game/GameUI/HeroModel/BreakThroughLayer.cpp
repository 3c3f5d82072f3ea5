/*
 * Lets a hero gain stars by using up free heroes and souls. Entering asks for the lists, and the
 * reply runs loadBreakThrough, which draws the grids, the hero card, the bar and the values.
 * Clicks in the grids change the chosen ids and exp_, from which the predicted stars, bar and
 * values are redrawn. Breaking through may first ask for confirmation, then sends the ids; its
 * reply either plays one round of animation for each star gained or resets at once, and both ways
 * end by asking for the lists again. While animating_ is set or gate_ waits, the buttons and the
 * card do nothing.
 */
#include "game/GameUI/HeroModel/BreakThroughLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/particle/ParticlePresets.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/BarFill.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ColorData.h"
#include "game/data/GenarlInfo.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RmsAdvancedData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr float kBaseY = 92;
// These tag the two fills inside the bar; with 100 added, they tag the two buttons on the layer.
constexpr int kTagBarCurrent = 1;
constexpr int kTagBarPreview = 2;
constexpr ccColor3B kTitle{255, 220, 23};

// The colour is packed as 0xRRGGBB: 0xFFDC17 gives 255, 220, 23. A quality without an entry is
// drawn white.
ccColor3B qualityColour(int quality) {
    const ColorInfo* c = ColorData::instance()->getRmsColorInfoById(static_cast<uint8_t>(quality));
    if (!c) return wp::kWhite;
    return ccColor3B{static_cast<uint8_t>((c->rgb >> 16) & 0xFF), static_cast<uint8_t>((c->rgb >> 8) & 0xFF),
                     static_cast<uint8_t>(c->rgb & 0xFF)};
}

// Can give null for a pair that is not in the table; the callers test for it.
const RmsAdvancedInfo* stepOf(int quality, int stars) {
    return RmsAdvancedData::instance()->getRmsAdvancedInfoBy(static_cast<uint8_t>(quality),
                                                               static_cast<uint8_t>(stars));
}

int soulCount() { return static_cast<int>(GeneralListData::instance()->souls.size()); }

// Null for an index outside the list, so callers need no range check of their own.
const GeneralSoulInfo* soulAt(int index) {
    const auto& souls = GeneralListData::instance()->souls;
    return index >= 0 && index < static_cast<int>(souls.size()) ? souls[static_cast<size_t>(index)].get() : nullptr;
}

// A side panel: the box, its header and title, and its grid of 3 by 2.
GridScrollLayer* sidePanel(Layer* owner, GridScrollLayerDelegate* delegate, const char* box, const char* title,
                           float left) {
    // left is the panel's left edge, and the centre is half of its 140 width further on.
    wp::addBox(owner, box, Size(140, 270), {.at = Point(left + 70, 143)});
    if (Node* head = wp::addBox(owner, "3003", Size(140, 40), {.at = Point(left + 70, 258), .z = 1})) {
        if (CCLabelExtShadow* t = wp::addShadowLabel(head, CCLocalizedString(title), "STLiti", 20, kTitle, wp::kBlack,
                                                     {.at = Point(70, 20)}))
            t->setStrokeSize(0.5f);
    }
    GridScrollLayer* grid = GridScrollLayer::create();
    // A null grid makes init fail, so the tab is not shown with one panel.
    if (!grid) return nullptr;
    grid->setDelegate(delegate);
    grid->setMustParameters(Rect(0, 5, 140, 220), 3, 2, 0, kScrollTypeHorizontal, false);
    grid->setDisStartY(0);
    grid->setHorizntalDisW(7);
    grid->setVerticalDisH(20);
    grid->setChooseType(kChooseTypeNone);
    grid->setNeedArrow(false);
    grid->setNeedPage(false);
    grid->setPosition(left, 8);
    owner->addChild(grid, 2);
    return grid;
}

}  // namespace

// Builds the parts that last as long as the tab. The card, stars and values are filled in later,
// when the list reply comes. Since init fails without stars_ and info_, later code uses them
// unchecked.
bool BreakThroughLayer::init() {
    if (!Layer::init()) return false;
    const float w = Director::instance()->getWinSize().width;
    heroGrid_ = sidePanel(this, this, "3004", "HERO_BT", 5);
    // 145 is the panel's 140 and a margin of 5, the mirror of the left one. The casts drop any
    // fraction, so the panel starts on a whole number.
    soulGrid_ = sidePanel(this, this, "3001", "SOUL_BT", static_cast<float>(static_cast<int>(w - 145)));
    stars_ = Node::create();
    info_ = Node::create();
    for (Node* part : {stars_, info_})
        if (part) addChild(part, 3);
    return heroGrid_ && soulGrid_ && stars_ && info_;
}

void BreakThroughLayer::onEnter() {
    // Listening starts before the request goes out, so that its reply finds this layer.
    IntoDealNetCommand();
    Layer::onEnter();
    sendAction1814();
}

void BreakThroughLayer::onExit() {
    LeaveNetCommand();
    // An open question must not call back into a tab that has left the scene.
    dropAlert();
    Layer::onExit();
}

// Asks for the lists anew; cmdHandle answers with loadBreakThrough.
void BreakThroughLayer::sendAction1814() { gate_.send([] { GameAction::Instance()->ActionRequest(kReplyList); }); }

// The hero belongs to the shared list, so the pointer should not be kept across a new list. Null
// for an index out of range, which also covers an empty list.
GeneralListInfo* BreakThroughLayer::heroAt(int index) {
    auto& list = GeneralListData::instance()->heroes;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
}

// The request's form for ids: 7 and 9 give "7|9", 7 alone gives "7", and no ids give a lone "|".
std::string BreakThroughLayer::joinIds(const std::vector<int>& ids) {
    if (ids.empty()) return "|";
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) out += strFormat(i + 1 < ids.size() ? "%d|" : "%d", ids[i]);
    return out;
}

// The stars the hero would reach with exp_, which counts his own experience and that of the
// current choice. 0 when no hero is selected.
int BreakThroughLayer::predictedStars() const {
    const GeneralListInfo* hero = heroAt(selected_);
    if (!hero) return 0;
    return RmsAdvancedData::instance()->getRmsAdvancedQuality(hero->advanceType, hero->advanceLevel, exp_);
}

// ------------------------------------------------------------------ replies

void BreakThroughLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

// Takes the replies to the two requests. The list reply is not read here: the screen is drawn from
// the shared data. The advance reply holds a result and, on success, a byte that decides about the
// animation.
void BreakThroughLayer::cmdHandle(ByteArray* reply) {
    if (!reply) return;
    const int id = reply->cmd;
    if (id != kReplyList && id != kReplyAdvance) return;
    // Break-through answers are this tab's even while it is hidden.
    gate_.hear(reply);
    if (id == kReplyList) {
        loadBreakThrough();
        return;
    }
    ReplyReader r(reply);
    ReplyResult head = r.result();
    uint8_t gained = 0;
    if (head.ok()) {
        // The byte stands before the rest of the reply, so it is read before cut() hands that rest
        // to finishResult.
        gained = r.u8();
        head = finishResult(head.code, head.message, r.cut());
    }
    // On failure the choice and exp_ stay as they were, so the player can change it or try again.
    if (!head.ok()) {
        wp::toast(head.message);
        return;
    }
    const GeneralListInfo* hero = heroAt(selected_);
    if (!hero) return;
    if (ParticleFlower* flower = ParticleFlower::create()) {
        const std::string file = FileUtils::shared().fullPathForFilename(FIT_STR("1335", "png"));
        if (gl::Texture2D* texture = gl::TextureCache::shared().addImage(file)) flower->setTexture(texture);
        flower->setScale(0.3f);
        // The particles cross from x 190 to 290 in 0.8 s, at the height of the star counts, and
        // remove themselves 0.5 s later.
        flower->setPosition(190, origin_.y);
        addChild(flower, 100);
        flower->runAction(Sequence::create(MoveTo::create(0.8f, Point(290, origin_.y)), DelayTime::create(0.5f),
                                           RemoveSelf::create()));
    }
    // Both numbers are taken before the lists are asked for again and before cannelAndvance resets
    // exp_; after that the gain could no longer be worked out.
    before_ = hero->advanceLevel;
    after_ = predictedStars();
    if (gained == 1 && after_ > before_) {
        animated_ = 0;
        animating_ = true;
        addvancedEffect();
        return;
    }
    // No star gained: the choice is dropped and the new lists are fetched without animation.
    cannelAndvance();
    sendAction1814();
}

// ------------------------------------------------------------------ drawing

void BreakThroughLayer::loadBreakThrough() {
    auto& list = GeneralListData::instance()->heroes;
    // After a break-through the used heroes may be gone and the positions shifted. With two heroes
    // before him used up, the hero at index 4 is now at 2, so he is found by id.
    if (rememberId_ != 0) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->generalId == rememberId_) selected_ = static_cast<int>(i);
        // Used once; otherwise it would override a hero picked later.
        rememberId_ = 0;
    }
    // An index past the end of a shortened list falls back to the first hero.
    if (!heroAt(selected_)) selected_ = 0;
    loadGeneralList();
    // Emptied before the grids are built, because gridScrollLoad marks a cell whose id is still
    // among the chosen.
    heroes_.clear();
    souls_.clear();
    rebuildGrids();
    const GeneralListInfo* hero = heroAt(selected_);
    if (card_) card_->removeFromParent();
    card_ = nullptr;
    stars_->removeAllChildren();
    // Both are children of stars_ and have just gone with the rest. loadExpSprite builds a new bar
    // only when bar_ is null.
    bar_ = hint_ = nullptr;
    info_->removeAllChildren();
    if (!hero) return;
    // The prediction starts from the hero's own experience; clicks add to it.
    exp_ = hero->int5;
    loadHeroCard(*hero);
    loadExpLevel(0, kBaseY);
    loadExpLevel(1, kBaseY);
    loadExpSprite(false, kBaseY);
    loadAdvanceInfo();
    const float w = Director::instance()->getWinSize().width;
    // The buttons are made on the first load and found by tag afterwards. Their inner edges lie 15
    // to either side of the middle, leaving a gap of 30.
    if (!getChildByTag(kTagBarCurrent + 100))
        if (CCButton* b = wp::captionButton(this, sel(&BreakThroughLayer::cannelCallBack), "BUTTON_CANCEL", "20305",
                                            "20306")) {
            b->setTag(kTagBarCurrent + 100);
            b->setPosition(Point(w / 2 - b->getContentSize().width / 2 - 15, 20));
            addChild(b, 4);
        }
    if (!getChildByTag(kTagBarPreview + 100))
        if (CCButton* b = wp::captionButton(this, sel(&BreakThroughLayer::bThroughCallBack), "BREAK_THROUGH_BT",
                                            "20305", "20306")) {
            b->setTag(kTagBarPreview + 100);
            b->setPosition(Point(w / 2 + b->getContentSize().width / 2 + 15, 20));
            addChild(b, 4);
        }
}

// Collects the heroes that may be used up, without the selected one. They are copies, so the
// grid's indexes and data hold even if the shared list is replaced meanwhile.
void BreakThroughLayer::loadGeneralList() {
    candidates_.clear();
    const GeneralListInfo* hero = heroAt(selected_);
    const std::vector<GeneralListInfo*> free = GeneralListData::instance()->getGeneralListIsBattle(0);
    // The reverse of the list's order: lowest quality first.
    for (auto it = free.rbegin(); it != free.rend(); ++it)
        if (*it && *it != hero) candidates_.push_back(**it);
}

// Rebuilds both grids with their current counts and no selected cell.
void BreakThroughLayer::rebuildGrids() {
    for (GridScrollLayer* grid : {heroGrid_, soulGrid_}) {
        if (!grid) continue;
        grid->removeGridScroll(true);
        grid->setAllCount(grid == heroGrid_ ? static_cast<int>(candidates_.size()) : soulCount());
        grid->setSelectIndex(-1);
        // A grid reports its selected cell as it builds it: not a choice.
        building_ = true;
        grid->initGridScroll(false);
        building_ = false;
    }
}

// Fills one cell for either grid: icon, name plate in the quality's colour, and the mark if the id
// is chosen. An index without data leaves the cell empty.
void BreakThroughLayer::gridScrollLoad(GridScrollLayer* grid, Node* cell, int index) {
    if (!cell) return;
    const Size cs = cell->getContentSize();
    Sprite* icon = nullptr;
    std::string name;
    int quality = 0;
    bool chosen = false;
    if (grid == soulGrid_) {
        const GeneralSoulInfo* soul = soulAt(index);
        if (!soul) return;
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(soul->itemId);
        icon = getShopCCSprite(item ? item->icon.c_str() : "", soul->itemId, false, -1);
        name = soul->name;
        quality = item ? item->quality : 0;
        // The choice is kept as ids and not as indexes, so a cell that is built again finds its
        // mark by itself.
        chosen = std::find(souls_.begin(), souls_.end(), soul->itemId) != souls_.end();
        if (icon && soul->count > 0) {
            const float top = icon->getContentSize().height - 8;
            // The label is made first, at the origin, because the badge's length depends on its
            // width; then it is moved to the badge's middle.
            LabelTTF* count = wp::addLabel(icon, strFormat("%d", soul->count), "Arial", 12, wp::kWhite, {.at = Point(), .z = 1});
            // 6 on either side of the number, but at least 16: a number 14 wide gives 26, one 3
            // wide gives 16.
            const float length = std::max(16.0f, (count ? count->getContentSize().width : 0) + 12);
            if (count) count->setPosition(length / 2, top);
            // The badge is made 16 wide and as tall as its length, then turned on its side. It
            // lies under the number, which has z 1.
            if (NineSliceSprite* badge = wp::addBox(icon, "2000", Size(16, length), {.at = Point(length / 2, top)}))
                badge->setRotation(90);
        }
    } else {
        if (index < 0 || index >= static_cast<int>(candidates_.size())) return;
        const GeneralListInfo& hero = candidates_[static_cast<size_t>(index)];
        icon = getHeadCCSprite(hero.headImage.c_str(), hero.generalId, false, -1, hero.headMark);
        name = hero.name;
        const GenarlInfo* def = hero.definition();
        quality = def ? def->quality : 0;
        chosen = std::find(heroes_.begin(), heroes_.end(), hero.generalId) != heroes_.end();
    }
    if (icon) {
        icon->setPosition(cs.width / 2, cs.height / 2);
        icon->setTag(1001);
        cell->addChild(icon);
    }
    if (Sprite* plate = wp::addPicture(cell, "8002", {.at = Point(cs.width / 2, 0), .anchor = Point(0.5f, 0), .z = 1}))
        shrinkToWidth(wp::addLabel(cell, name, "Arial", 10, qualityColour(quality),
                                   {.at = Point(cs.width / 2, plate->getContentSize().height / 2), .z = 2}),
                      // The plates are wider than the cells and overlap their neighbours'.
                      std::min(plate->getContentSize().width, cs.width) - 4);
    if (chosen)
        wp::addPicture(cell, "6052", {.at = Point(cs.width - 2, cs.height), .anchor = Point(1, 1), .z = 3,
                                      .tag = kTagMarkBase + index});
}

// Turns the choice of a cell on or off. The id goes into or out of the list for that grid, and
// exp_ moves by the same amount: with 100, choosing a hero worth 40 gives 140, and a second click
// gives 100 again. The star count, preview bar and values then follow.
void BreakThroughLayer::gridScrollClick(GridScrollLayer* grid) {
    if (!grid || building_) return;
    const int index = grid->getSelectIndex();
    int id = 0, exp = 0;
    std::vector<int>* list = nullptr;
    if (grid == heroGrid_) {
        if (index < 0 || index >= static_cast<int>(candidates_.size())) return;
        id = candidates_[static_cast<size_t>(index)].generalId;
        exp = candidates_[static_cast<size_t>(index)].int7;
        list = &heroes_;
    } else if (grid == soulGrid_) {
        const GeneralSoulInfo* soul = soulAt(index);
        if (!soul) return;
        id = soul->itemId;
        exp = soul->int1;  // once, whatever the count
        list = &souls_;
    } else {
        return;
    }
    // The cell may be null; the choice still counts, and gridScrollLoad draws the mark when the
    // cell is built.
    Node* cell = grid->getCell(index);
    auto it = std::find(list->begin(), list->end(), id);
    if (it == list->end()) {
        list->push_back(id);
        exp_ += exp;
        if (cell) {
            const Size cs = cell->getContentSize();
            wp::addPicture(cell, "6052", {.at = Point(cs.width - 2, cs.height), .anchor = Point(1, 1), .z = 3,
                                          .tag = kTagMarkBase + index});
        }
    } else {
        list->erase(it);
        exp_ -= exp;
        // The tag is made from the index as in both places that add the mark, so the three must
        // change together.
        if (cell) cell->removeChildByTag(kTagMarkBase + index, true);
    }
    // A y of 0 changes the number and leaves origin_ alone.
    loadExpLevel(1, 0);
    loadExpSprite(true, kBaseY);
    loadAdvanceInfo();
}

// Makes a new card for the hero; loadBreakThrough has removed the old one. The layer becomes its
// delegate, so that a click on it reaches clickHeroCard.
void BreakThroughLayer::loadHeroCard(const GeneralListInfo& hero) {
    card_ = HeroCardLayer::create();
    if (!card_) return;
    card_->setDelegate(this);
    const GenarlInfo* def = hero.definition();
    if (def) card_->initBgFrame(static_cast<char>(hero.advanceType), true, true);
    if (const SoldierInfo* soldier = RMSAction7028::instance()->getRmsSoldierInfoById(hero.short6))
        card_->loadRoleHead(soldier->picture.c_str(), false, false, -1);
    card_->loadRoleName(hero.name.c_str(), wp::kWhite, true);
    card_->loadRoleStar(static_cast<char>(hero.advanceLevel));
    card_->loadRoleLv(hero.short1);
    if (def) card_->loadRoleType(hero.headMark);
    const float w = Director::instance()->getWinSize().width;
    // The card is placed by its bottom left corner, so half its width is taken off to centre it.
    card_->setPosition(Point(w / 2 - card_->getContentSize().width / 2, 100));
    addChild(card_, 2);
}

// Shows a star count: side 0 the hero's present stars, left of the middle, side 1 the predicted
// ones, right of it. The first call after stars_ was emptied builds picture and number; later
// calls just change the text. A window 480 wide puts them at 185 and 295.
void BreakThroughLayer::loadExpLevel(int side, float y) {
    const GeneralListInfo* hero = heroAt(selected_);
    if (!hero) return;
    const float w = Director::instance()->getWinSize().width;
    const float x = side == 0 ? w / 2 - 55 : w / 2 + 55;
    // origin_ is where the particles and the star effect start, so it needs the real height and is
    // not set from a y of 0.
    if (y != 0 && side == 1) origin_ = Point(x, y);
    const int stars = side == 0 ? hero->advanceLevel : predictedStars();
    auto* text = dynamic_cast<LabelTTF*>(stars_->getChildByTag(kTagStarText + side));
    if (text) {
        text->setString(strFormat("%d", stars));
        return;
    }
    wp::addPicture(stars_, "6002", {.at = Point(x, y == 0 ? kBaseY : y)});
    wp::addLabel(stars_, strFormat("%d", stars), "Arial", 10, wp::kBlack,
                 {.at = Point(x, y == 0 ? kBaseY : y), .z = 1, .tag = kTagStarText + side});
}

// Updates both fills and the hint, building the bar first if there is none. fromChoice is true
// after a click in a grid and leaves out the note about full stars.
void BreakThroughLayer::loadExpSprite(bool fromChoice, float y) {
    const GeneralListInfo* hero = heroAt(selected_);
    if (!hero) return;
    const float w = Director::instance()->getWinSize().width;
    if (!bar_) {
        bar_ = wp::addPicture(stars_, "3221", {.at = Point(w / 2, y)});
        if (!bar_) return;
        bar_->setScale(0.6f);
        const Size bs = bar_->getContentSize();
        // Both fills are anchored at the left, so cutting their width shortens them from the
        // right. The preview lies under the current fill, and just the part beyond it shows.
        wp::addPicture(bar_, "3220", {.at = Point(0, bs.height / 2), .anchor = Point(0, 0.5f), .tag = kTagBarPreview});
        wp::addPicture(bar_, "3222",
                       {.at = Point(0, bs.height / 2), .anchor = Point(0, 0.5f), .z = 1, .tag = kTagBarCurrent});
        // The full width is kept, because each update narrows the fills' own rectangles.
        fillWidth_ = bs.width;
    }
    const RmsAdvancedInfo* step = stepOf(hero->advanceType, hero->advanceLevel);
    // A need of 0 or less is a full bar, never a division.
    const auto cut = [&](int tag, int value, int need) {
        auto* fill = dynamic_cast<Sprite*>(bar_->getChildByTag(tag));
        if (!fill) return;
        Rect r = fill->getTextureRect();
        r.size.width = need <= 0 ? fillWidth_ : barFill(value, need, fillWidth_);
        fill->setTextureRect(r);
    };
    cut(kTagBarCurrent, hero->int5, hero->int6);
    cut(kTagBarPreview, exp_, step ? step->weight : 0);
    // The hint is made anew each time, since its text depends on fromChoice.
    if (hint_) hint_->removeFromParent();
    std::string markup = CCLocalizedString("ADVANCED_HINT");
    if (!fromChoice && step && step->fixFlag == 1)
        markup += strFormat("<html><t>(%s)<t/><c>255,0,0<c/><html/>", CCLocalizedString("FULL_STAR"));
    if (CCLabelExtHTML* rich = CCLabelExtHTML::create(markup, Size(150, 15), 0, "Arial", 12, wp::kBlack)) {
        rich->setAnchorPoint(Point(0, 1));
        rich->setPosition(Point(150, y - 10));
        stars_->addChild(rich, 1);
        hint_ = rich;
    }
}

// The width now showing, or -1 when there is no bar; an empty bar gives a width and not -1.
float BreakThroughLayer::currentFill() const {
    auto* fill = bar_ ? dynamic_cast<Sprite*>(bar_->getChildByTag(kTagBarCurrent)) : nullptr;
    return fill ? fill->getTextureRect().size.width : -1;
}

float BreakThroughLayer::previewFill() const {
    auto* fill = bar_ ? dynamic_cast<Sprite*>(bar_->getChildByTag(kTagBarPreview)) : nullptr;
    return fill ? fill->getTextureRect().size.width : -1;
}

// Lists four values as they are now and as they would be with the predicted stars, with an arrow
// between. Nothing is shown unless both steps are in the table.
void BreakThroughLayer::loadAdvanceInfo() {
    info_->removeAllChildren();
    const GeneralListInfo* hero = heroAt(selected_);
    if (!hero) return;
    const RmsAdvancedInfo* r = stepOf(hero->advanceType, hero->advanceLevel);
    const RmsAdvancedInfo* s = stepOf(hero->advanceType, predictedStars());
    if (!r || !s) return;
    struct Row {
        Point at;
        const char* key;
        int base, now, next;
        bool life;
    } rows[] = {
        {Point(150, 65), "EXTERNAL_WORK", hero->externalWork, r->int2, s->int2, false},
        {Point(240, 65), "METHOD_TO", hero->methodValue, r->int3, s->int3, false},
        {Point(150, 52), "INTERNAL_WORK", hero->internalWork, r->int4, s->int4, false},
        {Point(240, 52), "TOTAL_LIFE", 0, r->int5, s->int5, true},
    };
    float rowEnd[2] = {0, 0};  // right ends of the left column's rows
    for (int i = 0; i < 4; ++i) {
        Row& row = rows[i];
        // A right-hand value starts past a longer left-hand one.
        if (i % 2 == 1) row.at.x = std::max(row.at.x, rowEnd[i / 2] + 8);
        // Three of the values are kept in hundredths and shown with one decimal: 1200 from the
        // hero and 350 from the step give 15.5. Life comes from the step alone and is shown whole.
        const std::string now = row.life ? strFormat("%s%d", CCLocalizedString(row.key), row.now)
                                         : strFormat("%s%0.01f", CCLocalizedString(row.key), (row.base + row.now) * 0.01);
        const std::string next = row.life ? strFormat("%d", row.next) : strFormat("%0.01f", (row.base + row.next) * 0.01);
        LabelTTF* left = wp::addLabel(info_, now, "Arial", 10, wp::kBlack,
                                      {.at = row.at, .anchor = Point(0, 1), .tag = kTagCurrentInfo + i});
        // 55 to the right of the current value, or just past a longer one.
        const float ax = std::max(row.at.x + 55, row.at.x + (left ? left->getContentSize().width : 0) + 2);
        Sprite* arrow = wp::addPicture(info_, "6101", {.at = Point(ax, row.at.y - 5), .anchor = Point(0, 0.5f)});
        const float nx = ax + (arrow ? arrow->getContentSize().width : 0) + 2;
        LabelTTF* right = wp::addLabel(info_, next, "Arial", 10, wp::kBlack,
                                       {.at = Point(nx, row.at.y), .anchor = Point(0, 1), .tag = kTagPredictedInfo + i});
        // Kept for the next entry, which shares the row and must start at least 8 further right.
        if (i % 2 == 0) rowEnd[i / 2] = nx + (right ? right->getContentSize().width : 0);
    }
}

// ------------------------------------------------------------------ choosing

void BreakThroughLayer::cannelAndvance() {
    rebuildGrids();
    heroes_.clear();
    souls_.clear();
    const GeneralListInfo* hero = heroAt(selected_);
    exp_ = hero ? hero->int5 : 0;
    loadExpLevel(1, 0);
    loadExpSprite(false, kBaseY);
    loadAdvanceInfo();
}

void BreakThroughLayer::cannelCallBack(Object*) {
    // A choice that has been sent, or whose stars are being played, must stay as it is until that
    // is over.
    if (animating_ || gate_.waiting()) return;
    cannelAndvance();
}

// Opens the hero picker, which answers with an index through potModelCallBack. It is barred while
// a reply or the animation is due, since both work on the hero at selected_.
void BreakThroughLayer::clickHeroCard(Node*) {
    if (animating_ || gate_.waiting()) return;
    auto* picker = new PotModel();
    picker->setheroOpType(kHeroOpBreakThrough);
    picker->init();
    picker->loadPotModel();
    picker->setTabIndex(0, Point(0, 0), 0, false);
    picker->setPMDelegate(this);
}

// Switches to the picked hero and redraws from the lists at hand, with no new request. Picking the
// present hero again keeps the choice.
void BreakThroughLayer::potModelCallBack(int index) {
    // The picker's index is checked against the list it came from.
    if (!heroAt(index) || index == selected_) return;
    selected_ = index;
    loadBreakThrough();
}

// Sends the choice, or asks first when something valuable would be spent. One question at most is
// put: a hero whose stars are full is asked about that alone, whatever was chosen. Confirming
// either leads to anvancedSend.
void BreakThroughLayer::bThroughCallBack(Object*) {
    const GeneralListInfo* hero = heroAt(selected_);
    if (!hero || animating_ || gate_.waiting()) return;
    const RmsAdvancedInfo* step = stepOf(hero->advanceType, hero->advanceLevel);
    if (step && step->fixFlag == 1) return openAlert("ADVANCED_LEVEL");
    bool top = false;
    // heroes_ holds ids alone, so the candidates are gone through to reach the definitions with
    // their quality. A hero without a definition doesn't count as top quality.
    for (const GeneralListInfo& c : candidates_)
        if (std::find(heroes_.begin(), heroes_.end(), c.generalId) != heroes_.end()) {
            const GenarlInfo* def = c.definition();
            top = top || (def && def->quality == kTopQuality);
        }
    for (int id : souls_) {
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(id);
        top = top || (item && item->quality == kTopQuality);
    }
    if (top) return openAlert("ADVANCED_QUALITY");
    anvancedSend();
}

void BreakThroughLayer::anvancedSend() {
    const GeneralListInfo* hero = heroAt(selected_);
    if (!hero) return;
    // Remembered so that loadBreakThrough finds the hero again in the new list, where his index
    // may differ.
    rememberId_ = hero->generalId;
    const int id = hero->generalId;
    // The strings are locals that live until send returns; the lambda refers to them and passes
    // their characters on.
    const std::string heroes = joinIds(heroes_), souls = joinIds(souls_);
    gate_.send([&] { GameAction::Instance()->Action1815(id, heroes.c_str(), souls.c_str()); });
}

// Puts a yes or no question; a former one is dropped first, so at most one is held. The key is
// looked up as localized text.
void BreakThroughLayer::openAlert(const char* key) {
    dropAlert();
    alert_ = CCAlertLayer::create();
    if (!alert_) return;
    // Held by the tab too, so alert_ stays valid for dropAlert and for the comparison in
    // pressSure.
    alert_->retain();
    alert_->setDelegate(this);
    alert_->loadAlertLayer(CCLocalizedString(key), "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
}

void BreakThroughLayer::pressSure(CCAlertLayer* alert) {
    // An answer from an alert that is no longer the current one is ignored.
    if (!alert || alert != alert_) return;
    dropAlert();
    anvancedSend();
}

// Cuts the link both ways and gives back the tab's reference. The delegate is cleared because the
// alert may live on without the tab.
void BreakThroughLayer::dropAlert() {
    if (!alert_) return;
    CCAlertLayer* alert = alert_;
    alert_ = nullptr;
    alert->setDelegate(nullptr);
    alert->release();
}

// ------------------------------------------------------------------ stars gained

void BreakThroughLayer::addvancedEffect() {
    if (Sprite* e = getEffectSprite("544011", 5, 0.15f)) {
        // The effect gets a tenth shorter with each star: from 2 stars the first round has 0.9 of
        // the height and the second 0.8.
        e->setScaleY(1 - static_cast<float>(before_ + animated_ - 1) * 0.1f);
        e->setAnchorPoint(Point(0, 0));
        e->setPosition(origin_.x - 25, origin_.y - 10);
        addChild(e, 100);
    }
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] { moveStarEnd(); })));
}

void BreakThroughLayer::moveStarEnd() {
    // before_ + animated_ is the place of the star about to be added, counted from the card's
    // corner, so the card's position is added.
    Sprite* gold = card_ ? wp::addPicture(this, "gold_1", {.at = card_->getPosition() +
                                                                 card_->getRoleStarPt(before_ + animated_),
                                                           .z = 100})
                         : nullptr;
    // Without a card or picture the round goes straight on; otherwise animating_ would stay set
    // and the buttons locked.
    if (!gold) return goldActionEnd();
    gold->setScale(0);
    // 0.1 s of waiting, then a second in which the star grows, shrinks away and makes half a turn:
    // with the 0.8 s before, about 1.9 s a round.
    gold->runAction(Sequence::create(
        DelayTime::create(0.1f),
        Spawn::create(Sequence::create(ScaleTo::create(0.2f, 1), ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.6f, 0)),
                      RotateBy::create(1, 180)),
        CallFunc::create([this] { goldActionEnd(); }), RemoveSelf::create()));
}

// Adds the star to the card and decides whether another follows. From 2 to 4 stars the first round
// shows 3, and 3 < 4 starts another; the second shows 4 and ends it.
void BreakThroughLayer::goldActionEnd() {
    if (card_) card_->loadRoleStar(static_cast<char>(before_ + animated_ + 1));
    if (before_ + animated_ + 1 < after_) {
        ++animated_;
        addvancedEffect();
        return;
    }
    ++animated_;
    // Unlocks the buttons before the reset and the new request; from then on the gate alone bars
    // them until the list arrives.
    animating_ = false;
    cannelAndvance();
    sendAction1814();
}

// ------------------------------------------------------------------ the tab

namespace {

// Tab 3 of the hero window; the break-through guide ends here.
class BreakThroughTab : public BreakThroughLayer, public TabShownDelegate {
public:
    ENGINE_CREATE_FUNC(BreakThroughTab)
    void tabShown(TabModelLayer*, int) override {
        if (!asking()) sendAction1814();  // entering the scene asked already
        MainCityData* city = MainCityData::instance();
        // Only the guide that leads to this tab is ended; any other pending one is left as it is.
        if (city->pendingGuideId == kGuideBreakThrough) {
            city->pendingGuideId = -1;
            NewbieGuideLayer::freeInstance();
        }
    }
};

}  // namespace

// Both arguments go unused: the tab needs nothing from its window until tabShown is called.
Node* makeBreakThroughTab(TabModelLayer*, int) { return BreakThroughTab::create(); }
