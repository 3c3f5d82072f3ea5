/*
 * Runs the adventure board: it asks for the board on entry, draws the map with the hero on it, and
 * turns each roll into a fixed chain of throw, walk, zoomed preview and event window. A roll's
 * reply is stored in members first, and each later stage reads them when its delayed action fires,
 * so the chain depends on those members staying untouched until it ends. A blocker over the window
 * and the flags rollAsked_, giftAsked_, displayBusy_ and mapChangePending_ keep a second roll or
 * claim from starting meanwhile. Collecting the gift requests the board again and swaps the map
 * under a cloud transition.
 */
#include "game/GameUI/GoOrdealModel/GoOrdealLayer.h"

#include <algorithm>
#include <cstdlib>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Random.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrame.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BossModel/BossListLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealLuckyCardsLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealQuestionLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayer.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/PictureFrames.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsGoOrdealData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kReplyFriend = 2003;
constexpr int kReplyEncounterRewards = 3055;
constexpr int kReplyShop = 5001;
constexpr int kReplyBossFight = 1405;
constexpr int kReplyEncounter = 3004;
constexpr int kReplyReplay = 3010;
// Steps of this guide steer the board: 1 marks the roll button, 2 and 4 fix the face asked for and
// send the reward through a surprise window, 3 and 5 are handled when that window closes.
constexpr int kGuideBoard = 220;
constexpr int kGuideFormation = 1060;
constexpr ccColor3B kLuckyText{255, 206, 62};
constexpr ccColor3B kLuckyStroke{134, 89, 36};
constexpr ccColor3B kPanelTitle{248, 243, 168};

NewbieGuideLayer* guide() { return NewbieGuideLayer::existing(); }
// True only when a guide exists, so code behind this test may use guide() without a null check.
bool guideAt(short id, short step) {
    const NewbieGuideLayer* g = guide();
    return g && g->checkGuideIndex(id, step);
}

// The picture of a cell type; null for a type outside the table.
const char* typePicture(int type) {
    // Types 1 and 2 look the same but remain different types for the batches of initMap.
    switch (type) {
        case 1:
        case 2: return "512001";
        case 3: return "512002";
        case 4: return "512003";
        case 5: return "512004";
        case 6: return "512006";
        case 7: return "512009";
        case 8: return "512011";
        case 9: return "512013";
        case 10: return "512010";
        default: return nullptr;
    }
}

// The picture's name read as a decimal number serves as its batch's child tag: "512001" gives
// 512001. initMap and dipCell both go through here, so they agree on the tag.
int floorTag(const std::string& name) { return static_cast<int>(std::strtol(name.c_str(), nullptr, 10)); }

// A held reference dropped (null stays null).
template <class T>
void dropHeld(T*& p) {
    if (p) p->release();
    p = nullptr;
}

// The die shown on a button picture: face at the picture's centre, tag 10.
void putFace(Node* image, int face, float scale) {
    if (!image) return;
    // The earlier die goes first, so a picture carries one face at a time. Face 3 is the picture
    // "531003".
    image->removeChildByTag(GoOrdealLayer::kTagDie, true);
    const Size s = image->getContentSize();
    if (Sprite* die = addPicture(image, strFormat("53100%d", face).c_str(),
                                 {Point(s.width / 2, s.height / 2), {0.5f, 0.5f}, 1, GoOrdealLayer::kTagDie}))
        die->setScale(scale);
}

}  // namespace

void GoOrdealLayer::EditorWatch::tabModalLayerCloseBack() {
    // The editor reports its closing to this small object instead of the board itself. init sets
    // the owner.
    if (owner) owner->dropEditor();
}

GoOrdealLayer::~GoOrdealLayer() {
    dropZoom();
    dropEditor();
    dropHeld(openEvent_);
    // Only a second pointer to the window in openEvent_, with no reference of its own, so it is
    // cleared and not released.
    openShop_ = nullptr;
    dropHeld(lineFrames_);
}

bool GoOrdealLayer::init() {
    if (!Layer::init()) return false;
    watch_.owner = this;
    buildFixedWidgets();
    // Loaded once for the lines played at every event, and released in the destructor.
    lineFrames_ = getAnimationArray_Tow("4910012", 3, 1);
    return true;
}

void GoOrdealLayer::onEnter() {
    Layer::onEnter();
    // The board has to hear replies before it asks for something. Each entry asks for the whole
    // board again, and the map is built when the answer comes.
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->ActionRequest(kReplyBoard); });
}

void GoOrdealLayer::onExit() {
    // Closing the windows below can drop references to the board, which must last until the end of
    // this method.
    RetainGuard<GoOrdealLayer> keep(this);
    // An event window still open goes with the board.
    if (openEvent_) {
        Node* open = openEvent_;
        // Both members are cleared before the window is closed, so anything that runs during the
        // closing finds no open event.
        openEvent_ = nullptr;
        openShop_ = nullptr;
        // The window can be one of three classes, each with its own delegate setter. Detached
        // first, it cannot call back into a board that is leaving.
        if (auto* r = dynamic_cast<GoOrdealRusultLayer*>(open)) r->setDelegate(nullptr);
        if (auto* o = dynamic_cast<GoOrdealOpenLayer*>(open)) o->setDelegate(nullptr);
        if (auto* s = dynamic_cast<GoOrdealShopLayer*>(open)) s->setDelegate(nullptr);
        if (auto* m = dynamic_cast<MaskLayer*>(open); m && m->getParent()) m->close();
        open->release();
    }
    // The zoomed preview hangs on the scene and not on the board, so it would stay behind without
    // this.
    dropZoom();
    dropModal();
    // Ends the delayed steps that are still to come, such as startWalk and changeMap.
    stopAllActions();
    unschedule(sel(&GoOrdealLayer::centreView));
    LeaveNetCommand();
    Layer::onExit();
}

void GoOrdealLayer::tabShown(TabModelLayer*, int) {
    // The first showing asked on entry; every revisit asks for the bosses.
    if (shownBefore_) gate_.send([] { GameAction::Instance()->Action3510(); });
    shownBefore_ = true;
}

// ---------------------------------------------------------------- widgets

void GoOrdealLayer::buildFixedWidgets() {
    const Size win = Director::instance()->getWinSize();
    Sprite* normal = picture("20331");
    Sprite* pressed = picture("20332");
    // Without its picture the button still gets an area to touch.
    const Size rs = normal ? normal->getContentSize() : Size(80, 34);
    rollButton_ = touchArea(this, sel(&GoOrdealLayer::rollCallBack), rs);
    if (rollButton_) {
        if (normal) {
            // The button shows face 1 until the first throw, and the pressed picture carries the
            // die a fifth larger.
            putFace(normal, 1, 1.0f);
            rollButton_->setImageForState(normal, CCButton::kStateNormal);
        }
        if (pressed) {
            putFace(pressed, 1, 1.2f);
            rollButton_->setImageForState(pressed, CCButton::kStatePressed);
        }
        // Four points from the right edge and flush with the bottom: in a window 480 wide, an 80
        // by 34 picture is centred at (436, 17).
        rollButton_->setPosition(win.width - rs.width / 2 - 4, rs.height / 2);
        addChild(rollButton_, 200);
        if (guideAt(kGuideBoard, 1)) guide()->setGuideIndex(rollButton_);
    }

    luckyButton_ = touchArea(this, sel(&GoOrdealLayer::luckyDiceCallBack), Size(80, 60));
    if (luckyButton_) {
        luckyButton_->setPosition(win.width - 44, 116);
        // Hidden until redrawCounters finds a lucky die to spend.
        luckyButton_->setVisible(false);
        addChild(luckyButton_, 200);
        Node* content = Node::create();
        content->setAnchorPoint(Point(0.5f, 0.5f));
        // Half of the 60-point area downwards, so the pictures below are placed from the area's
        // lower edge.
        content->setPosition(0, -30);
        luckyButton_->addChild(content, 1);
        addPicture(content, "511103", {Point(0, 0)});
        addPicture(content, "511104", {Point(0, 16)});
        addShadowLabel(content, CCLocalizedString("LUCKY_DICE"), "STLiti", 12, kLuckyText, kLuckyStroke,
                       {Point(0, 12), {0.5f, 0.5f}, 2});
        if (Sprite* badge = addPicture(content, "511105", {Point(18, 52), {0.5f, 0.5f}, 3})) {
            const Size b = badge->getContentSize();
            luckyCount_ = addLabel(badge, "0", "Arial", 12, kLuckyText, {Point(b.width / 2, b.height / 2)});
        }
    }
    strength_ = addStrengthPanel(this, this, sel(&GoOrdealLayer::buyStrengthCallBack), 200);
}

// Looked up again at each call because mapTypeId_ changes with the board. Callers must expect
// null, as before the first board reply.
const RmsGoOrdealMapInfo* GoOrdealLayer::currentMap() const {
    return RmsGoOrdealData::instance()->getOrdealMapInfoByMapTypeID(mapTypeId_);
}

void GoOrdealLayer::initMap() {
    const RmsGoOrdealMapInfo* map = currentMap();
    if (!map) return;
    if (!container_) {
        container_ = Node::create();
        container_->setContentSize(Size(kViewWidth, kViewHeight));
        container_->setPosition(2, 2);
        addChild(container_, 1);
    } else {
        // The container outlives a map change and only its children are replaced. Every member
        // that pointed at one of them has to be reset below, or it would dangle.
        container_->removeAllChildrenWithCleanup(true);
    }
    scroll_ = nullptr;
    background_ = nullptr;
    hero_ = nullptr;
    giftButton_ = nullptr;
    giftWidget_ = nullptr;
    flyingDie_ = nullptr;
    barClip_ = nullptr;
    percent_ = nullptr;

    Sprite* bg = picture(map->text2);
    Node* back = bg ? static_cast<Node*>(bg) : Node::create();
    // Without a picture an empty node takes its place, sized so that after scaling it fills the
    // view exactly. The cells and the hero still need a parent.
    if (!bg) back->setContentSize(Size(kViewWidth / kMapScale, kViewHeight / kMapScale));
    back->setScale(kMapScale);
    back->setAnchorPoint(Point(0, 0));
    back->setPosition(0, 0);
    Layer* holder = Layer::create();
    // The scroll view moves the holder, so the holder needs the size after scaling, while cell
    // positions stay in the unscaled units of the background.
    holder->setContentSize(back->getContentSize() * kMapScale);
    holder->addChild(back, 0);
    background_ = back;
    scroll_ = ScrollView::create(Size(kViewWidth, kViewHeight), holder);
    if (scroll_) {
        scroll_->setDelegate(this);
        scroll_->setTouchEnabled(false);  // only the board moves the map
        scroll_->setPosition(0, 0);
        container_->addChild(scroll_, 0);
    }

    const auto capacity = static_cast<unsigned>(std::max<size_t>(1, map->grids.size()));
    // One batch is made per floor picture and one per cell type, on first need, and later cells
    // find it by its tag. Floors lie at z-order 0, types at 1 and the hero at 2.
    for (const RmsGoOrdealInfo& cell : map->grids) {
        const Point at(static_cast<float>(cell.int2), static_cast<float>(cell.int3));
        const int floor = floorTag(cell.text5);
        auto* batch = dynamic_cast<SpriteBatchNode*>(back->getChildByTag(floor));
        if (!batch) {
            batch = SpriteBatchNode::create(FIT_STR(cell.text5.c_str(), "png"), capacity);
            if (batch) back->addChild(batch, 0, floor);
        }
        if (batch) {
            if (Sprite* s = Sprite::createWithTexture(batch->getTexture())) {
                s->setPosition(at);
                s->setScale(0.5f);
                // The grid id as tag lets dipCell find the sprite again.
                batch->addChild(s, 0, cell.gridId);
            }
        }
        const char* typePic = typePicture(cell.byte1);
        // A cell of a type outside the table shows its floor alone.
        if (!typePic) continue;
        // Tagged by type and not by picture, so types 1 and 2 get separate batches although they
        // share a picture.
        const int typeTag = kTagTypeBatchBase + cell.byte1;
        auto* types = dynamic_cast<SpriteBatchNode*>(back->getChildByTag(typeTag));
        if (!types) {
            types = SpriteBatchNode::create(FIT_STR(typePic, "png"), 29);
            if (types) back->addChild(types, 1, typeTag);
        }
        if (types) {
            if (Sprite* s = Sprite::createWithTexture(types->getTexture())) {
                s->setPosition(at);
                s->setScale(0.5f);
                types->addChild(s, 0, cell.gridId);
            }
        }
    }
}

Point GoOrdealLayer::cellPoint(int gridId, bool* found) const {
    const RmsGoOrdealMapInfo* map = currentMap();
    const RmsGoOrdealInfo* cell = map ? map->getOrdealInfoByGridID(gridId) : nullptr;
    // The point alone cannot tell a missing cell from one at the origin, hence the flag. The point
    // is in the background's own units, before the map scale.
    if (found) *found = cell != nullptr;
    return cell ? Point(static_cast<float>(cell->int2), static_cast<float>(cell->int3)) : Point();
}

// Makes the hero on the first call after initMap, and later only moves it to the current cell. As
// a child of the background it scrolls along with the map.
void GoOrdealLayer::loadHeroInMap() {
    if (!background_) return;
    const GenarlInfo* lead = RMSAction7013::instance()->getRmsGenarlInfoById(MainCityData::instance()->headId);
    if (!lead) return;
    if (!hero_) {
        hero_ = Node::create();
        background_->addChild(hero_, 2);
        // The outer node marks the cell and the figure stands 26 above it. Walking moves the node
        // while hopping moves the figure, so the two motions do not disturb each other.
        if (Sprite* figure = addPicture(hero_, lead->bodyImage.c_str(), {Point(0, 26), {0.5f, 0.5f}, 0, kTagHeroFigure}))
            figure->setScale(0.4f);
    }
    bool found = false;
    const Point at = cellPoint(curGridId_, &found);
    if (found) hero_->setPosition(at);
    centreView();
}

void GoOrdealLayer::centreView(float) {
    if (!scroll_ || !hero_) return;
    const Point offset = scroll_->getContentOffset();
    // From map units to the container's: scaled, then shifted by the scroll offset and the view's
    // own place.
    const Point onScreen = hero_->getPosition() * kMapScale + offset + scroll_->getPosition();
    const Point centre(kViewWidth / 2, kViewHeight / 2);
    // A hero 30 points right of the middle shifts the map 30 to the left. Near an edge
    // scrollViewDidScroll limits the offset, so there the hero stands off centre.
    scroll_->setContentOffset(offset + (centre - onScreen), false);
}

void GoOrdealLayer::scrollViewDidScroll(ScrollView* view) {
    if (!view) return;
    const Size viewSize = view->getViewSize();
    const Size content = view->getContentSize();
    const Point o = view->getContentOffset();
    Point clamped = o;
    // The offset runs from view size minus content size up to 0. For a view of 300 and content of
    // 500 that is -200 to 0: 30 becomes 0 and -250 becomes -200. A map smaller than the view is
    // left alone.
    if (content.width > viewSize.width) clamped.x = std::max(viewSize.width - content.width, std::min(0.0f, o.x));
    if (content.height > viewSize.height) clamped.y = std::max(viewSize.height - content.height, std::min(0.0f, o.y));
    // Written only when it differs, so a notification caused by this very call finds nothing to
    // correct and the exchange ends.
    if (clamped.x != o.x || clamped.y != o.y) view->setContentOffset(clamped, false);
}

// Needs the container from initMap, which also cleared the pointers set here. The bar and the
// percentage get their values from the redrawCounters that follows.
void GoOrdealLayer::buildGiftWidget() {
    const RmsGoOrdealMapInfo* map = currentMap();
    if (!map || !container_) return;
    const RmsMarketItemInfo* gift = RmsMarketItemData::instance()->getRmsMarketItemInfo(map->int1);
    giftWidget_ = Node::create();
    giftWidget_->setAnchorPoint(Point(0, 1));
    giftWidget_->setPosition(4, 276);
    container_->addChild(giftWidget_, 100);
    Sprite* icon = gift ? picture(gift->icon) : nullptr;
    const Size bs = icon ? icon->getContentSize() : Size(40, 40);
    giftButton_ = touchArea(this, sel(&GoOrdealLayer::giftCallBack), bs);
    // An icon of 40 by 40 gives a bar 52 wide, and a button centred at (26, 16 + 10 + 20 = 46)
    // above it.
    barWidth_ = bs.width + 12;
    const float barHeight = 16;
    const Point buttonAt(barWidth_ / 2, barHeight + 10 + bs.height / 2);
    if (giftButton_) {
        if (icon) giftButton_->setImageForState(icon, CCButton::kStateNormal);
        giftButton_->setPosition(buttonAt);
        giftWidget_->addChild(giftButton_, 1);
    }
    if (Sprite* back = addPicture(giftWidget_, "511101", {buttonAt, {0.5f, 0.5f}, -1}))
        back->setScaleX(barWidth_ / std::max(1.0f, back->getContentSize().width));
    // Centred over the button, or from the widget's left edge when wider
    // than the bar, so that it stays on the board.
    LabelTTF* title = addLabel(giftWidget_, map->text1, "Arial", 14, kWhite,
                               {Point(barWidth_ / 2, buttonAt.y + bs.height / 2 + 8), {0.5f, 0}, 2});
    if (title && title->getContentSize().width > barWidth_) {
        title->setAnchorPoint(Point(0, 0));
        title->setPosition(0, title->getPosition().y);
    }
    const float titleHeight = title ? title->getContentSize().height : 0;
    // The widget hangs by its top left corner, so its height must include the title: a taller
    // title pushes the bar down instead of rising out of the view.
    giftWidget_->setContentSize(Size(barWidth_, barHeight + 10 + bs.height + 8 + titleHeight));
    addBox(giftWidget_, "1931", Size(barWidth_, barHeight), {Point(0, 0), {0, 0}, 1, kTagBarBack});
    barClip_ = CCClipLayer::CCClipLayerWithFrame(Rect(0, 0, barWidth_, barHeight));
    if (barClip_) {
        barClip_->setPosition(0, 0);
        giftWidget_->addChild(barClip_, 2, kTagBarClip);
        // The filled bar always has its full width. Progress is shown by narrowing the clip around
        // it.
        addBox(barClip_, "1932", Size(barWidth_, barHeight), {Point(0, 0), {0, 0}});
    }
    percent_ = addLabel(giftWidget_, "", "Arial", 10, kWhite,
                        {Point(barWidth_ / 2, barHeight / 2), {0.5f, 0.5f}, 3, kTagPercent});
}

// Brings every number on the board up to date from the members. It can run at any time, because
// widgets not built yet are skipped.
void GoOrdealLayer::redrawCounters() {
    showStrengthOn(strength_);
    // A progress above 100 fills the bar only to full.
    const int shown = std::max(0, std::min(100, progress_));
    // A progress of 25 on a bar 52 wide leaves 13 points visible. The percentage beside it is
    // written without the limit.
    if (barClip_) barClip_->setContentSize(Size(shown * barWidth_ / 100, 16));
    if (percent_) percent_->setString(strFormat("%d%%", progress_).c_str());
    if (giftWidget_) {
        // The child tag tells whether the glow is already there, so repeated redraws at full
        // progress do not stack glows.
        if (progress_ >= 100 && !giftWidget_->getChildByTag(kTagGlow)) {
            const Point at = giftButton_ ? giftButton_->getPosition() : Point();
            if (Sprite* glow = addPicture(giftWidget_, "547005", {at, {0.5f, 0.5f}, 101, kTagGlow})) {
                glow->setScale(1.4f);
                glow->runAction(RepeatForever::create(
                    Sequence::create(FadeTo::create(1.0f, 50), FadeTo::create(1.6f, 255))));
            }
        } else if (progress_ < 100) {
            giftWidget_->removeChildByTag(kTagGlow, true);
        }
    }
    if (luckyButton_) luckyButton_->setVisible(luckyDice_ > 0);
    if (luckyCount_) luckyCount_->setString(strFormat("%d", luckyDice_).c_str());
}

void GoOrdealLayer::addBlocker() {
    if (getChildByTag(kTagBlocker)) return;
    const Size win = Director::instance()->getWinSize();
    // A button as large as the window, without a target, lies above the controls at 200 and below
    // the clouds at 10000. The callbacks also look for its tag, so its presence counts as a busy
    // sign.
    if (CCButton* b = touchArea(nullptr, nullptr, win)) {
        b->setPosition(win.width / 2, win.height / 2);
        addChild(b, 9000, kTagBlocker);
    }
}

void GoOrdealLayer::removeBlocker() { removeChildByTag(kTagBlocker, true); }

// ---------------------------------------------------------------- controls

void GoOrdealLayer::rollCallBack(Object*) {
    // Refused while a roll is being shown, a preview is up, an answer is due, or the map is about
    // to change.
    if (getChildByTag(kTagBlocker) || displayBusy_ || rollAsked_ || mapChangePending_) return;
    // The face stays 0 except in two guide steps, which ask for 3 and 6. What is thrown later is
    // the face in the reply. The step is read before removeCurGuide touches the guide.
    uint8_t face = 0;
    if (guideAt(kGuideBoard, 2)) face = 3;
    else if (guideAt(kGuideBoard, 4)) face = 6;
    if (NewbieGuideLayer* g = guide()) g->removeCurGuide();
    // Stays set until the roll's reply, or a failure reported to notifyResponseState, so a double
    // tap sends one request.
    rollAsked_ = true;
    gate_.send([face] { GameAction::Instance()->Action1413(face, 0); });
}

void GoOrdealLayer::luckyDiceCallBack(Object*) {
    if (luckyDice_ <= 0 || modal_ || getChildByTag(kTagBlocker) || rollAsked_) return;
    CCModalLayer* modal = showDimmedModalLayer(120);
    if (!modal) return;
    modal_ = modal;
    // Held in addition to the scene's reference, so dropModal can still ask for its parent after
    // the dialog has gone some other way.
    modal_->retain();
    const Size win = Director::instance()->getWinSize();
    Sprite* panel = addPicture(modal, "555013", {Point(win.width / 2, win.height / 2), {0.5f, 0.5f}, 1});
    if (!panel) return;
    const Size p = panel->getContentSize();
    if (CCButton* close = touchArea(this, sel(&GoOrdealLayer::closeDialogCallBack), Size(32, 32))) {
        if (Sprite* pic = picture("555021")) {
            close->setContentSize(pic->getContentSize());
            close->setImageForState(pic, CCButton::kStateNormal);
        }
        close->setPosition(p.width - 22, p.height - 20);
        panel->addChild(close, 3);
    }
    addLabel(panel, CCLocalizedString("LUCKY_DICE"), "STLiti", 20, kPanelTitle, {Point(p.width / 2, p.height - 20), {0.5f, 0.5f}, 2});
    addLabel(panel, CCLocalizedString("DESC_OF_LUCKY_DICE"), "Arial", 16, kBlack, {Point(26, 74), {0, 0}, 2});
    for (int face = 1; face <= 6; ++face) {
        Sprite* pic = picture(strFormat("53100%d", face));
        const Size s = pic ? pic->getContentSize() : Size(40, 40);
        CCButton* b = touchArea(this, sel(&GoOrdealLayer::luckyFaceCallBack), s);
        if (!b) continue;
        if (pic) b->setImageForState(pic, CCButton::kStateNormal);
        // The six centres lie at x 40, 98, 156, 214, 272 and 330. Each button's tag is its face,
        // which luckyFaceCallBack reads.
        b->setPosition(40 + 58.0f * (face - 1), 34);
        panel->addChild(b, 2, face);
    }
    if (Sprite* badge = addPicture(panel, "511105", {Point(308, 52), {0.5f, 0.5f}, 2})) {
        const Size b = badge->getContentSize();
        addLabel(badge, strFormat("%d", luckyDice_), "Arial", 12, kLuckyText, {Point(b.width / 2, b.height / 2)});
    }
}

void GoOrdealLayer::luckyFaceCallBack(Object* sender) {
    auto* b = dynamic_cast<Node*>(sender);
    if (!b || b->getTag() < 1 || b->getTag() > 6 || rollAsked_) return;
    // Copied out before the dialog is dropped, since the button belongs to that dialog.
    const auto face = static_cast<uint8_t>(b->getTag());
    dropModal();
    rollAsked_ = true;
    gate_.send([face] { GameAction::Instance()->Action1413(face, 1); });
}

void GoOrdealLayer::closeDialogCallBack(Object*) { dropModal(); }

void GoOrdealLayer::dropModal() {
    if (!modal_) return;
    CCModalLayer* modal = modal_;
    // Cleared first, so a second call during the dismissal does nothing. A dialog that is no
    // longer on stage is only released.
    modal_ = nullptr;
    if (modal->getParent()) modal->dimiss(0.1f);
    modal->release();
}

void GoOrdealLayer::buyStrengthCallBack(Object*) { purchase_.ask(); }

void GoOrdealLayer::giftCallBack(Object*) {
    const RmsGoOrdealMapInfo* map = currentMap();
    // This dialog and the lucky die's share modal_, so only one of them can be open.
    if (!map || modal_) return;
    CCModalLayer* modal = showDimmedModalLayer(0);
    if (!modal) return;
    modal_ = modal;
    modal_->retain();
    const Size win = Director::instance()->getWinSize();
    NineSliceSprite* panel = addBox(modal, "1006", Size(260, 180), {Point(win.width / 2, win.height / 2), {0.5f, 0.5f}, 1});
    if (!panel) return;
    // From 100 on the dialog offers the gift with its picture and name; below that it shows the
    // map's other text and a plain close button.
    const bool ready = progress_ >= 100;
    if (ready) {
        addPicture(panel, "w_5016", {Point(130, 180)});
        addLabel(panel, map->text3, "Arial", 12, kBlack, {Point(130, 146), {0.5f, 0.5f}, 1}, 180,
                 gl::TextHAlign::Center);
        const RmsMarketItemInfo* gift = RmsMarketItemData::instance()->getRmsMarketItemInfo(map->int1);
        if (gift) {
            if (Sprite* icon = getShopCCSprite(gift->icon.c_str(), gift->id, false, 0)) {
                icon->setPosition(130, 100);
                panel->addChild(icon, 1);
            }
            addLabel(panel, gift->name, "Arial", 12, kBlack, {Point(130, 60), {0.5f, 0.5f}, 1});
        }
    } else {
        addPicture(panel, "w_5017", {Point(130, 180)});
        addLabel(panel, map->text4, "Arial", 12, kBlack, {Point(130, 110), {0.5f, 0.5f}, 1}, 180,
                 gl::TextHAlign::Center);
    }
    if (CCButton* b = captionButton(this, sel(&GoOrdealLayer::giftDialogCallBack),
                                    ready ? "EQUIPMENT_RECEIVED" : "CLOSE_BT", "20311", "20312")) {
        b->setPosition(130, 30);
        panel->addChild(b, 2);
    }
}

void GoOrdealLayer::giftDialogCallBack(Object*) {
    // Both kinds of dialog end here, so the progress is checked again: a claim goes out only when
    // it is full and none is waiting, and the dialog closes in either case.
    if (progress_ >= 100 && !giftAsked_) {
        giftAsked_ = true;
        gate_.send([] { GameAction::Instance()->ActionRequest(kReplyGift); });
    }
    dropModal();
}

// ---------------------------------------------------------------- replies

GoOrdealLayer::Roll GoOrdealLayer::readRoll(ByteArray* body) {
    Roll roll;
    ReplyReader r(body);
    roll.strength = r.i32();
    roll.resource = r.i32();
    roll.level = r.i16();
    roll.face = r.u8();
    const int n = r.i16();
    for (int i = 0; i < n && !r.cut(); ++i) {
        const int g = r.i32();
        // Each entry ends with a block that begins with its own length, and the block is stepped
        // over. An entry broken off inside it is not added.
        r.skip(r.i16());
        if (!r.cut()) roll.path.push_back(g);
    }
    roll.progress = r.u8();
    roll.luckyDice = r.i32();
    roll.event = r.u8();
    // Item records come in two forms: the longer one has a number, which is dropped, and a text
    // between the count and the trailing block.
    auto readItems = [&](bool withPiece) {
        const int count = r.i16();
        for (int i = 0; i < count && !r.cut(); ++i) {
            RmsMarketItemInfo item;
            item.id = r.i32();
            item.count = r.i32();
            if (withPiece) {
                r.i16();
                item.text5 = r.text();
            }
            r.skip(r.i16());
            if (!r.cut()) roll.items.push_back(item);
        }
    };
    switch (roll.event) {
        case 1:
        case 2: {
            ArenaUserInfo& p = roll.player;
            p.userId = r.i32();
            p.short1 = r.i16();
            p.name = r.text();
            p.text1 = r.text();
            p.short2 = r.i16();
            p.text2 = r.text();
            p.byte2 = r.i8();
            p.text3 = r.text();
            p.text4 = r.text();
            readItems(false);
            break;
        }
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
            roll.hasItems = true;
            r.text();
            // Event 4 is the exception among these: its items use the short form, and a coin
            // balance follows them.
            readItems(roll.event != 4);
            if (roll.event == 4) roll.coins = r.i32();
            break;
        case 5:
            roll.bossId = r.i16();
            roll.bossGuid = r.text();
            roll.bossText = r.text();
            break;
        case 9:
            roll.questionId = r.i32();
            break;
        case 10:
            // Read and dropped.
            r.i16();
            break;
        default:
            break;
    }
    roll.cut = r.cut();
    return roll;
}

void GoOrdealLayer::cmdHandle(ByteArray* reply) {
    if (!reply) return;
    // A reply may open windows or change the scene, and the board must survive until its handler
    // returns.
    RetainGuard<GoOrdealLayer> keep(this);
    // The boss fight answers the editor this board opened.
    if (reply->cmd == kReplyBossFight) {
        // Without an editor of its own the board ignores this reply. The editor is let go before
        // the fight starts or its refusal is shown.
        if (editor_) {
            dropEditor();
            fightReply(kBattleBoss);
        }
        return;
    }
    // The strength purchase sees the reply first. A purchase reply it does not claim is dropped on
    // the next line and never reaches the gate.
    if (purchase_.hear(reply)) return;
    if (reply->cmd == StrengthPurchase::kReply) return;
    // Only the answers to the board's own requests, also under a window.
    if (gate_.hear(reply) != ReplyGate::kOwnAnswer) return;
    switch (reply->cmd) {
        case kReplyBoard: boardReply(reply); break;
        case kReplyRoll: rollReply(reply); break;
        case kReplyGift: giftReply(reply); break;
        case kReplyFriend: friendReply(reply); break;
        case kReplyEncounterRewards: encounterRewardsReply(reply); break;
        case kReplyShop: shopReply(reply); break;
        case kReplyEncounter:
            fightReply(kBattleEncounter);
            break;
        case kReplyReplay:
            // A replay has no refusal of its own: a guid without a fight is an error reply.
            StaticData::instance()->battleType = kBattleReplay;
            SceneControl::instance()->changeLayer(1);
            break;
        default: break;
    }
}

void GoOrdealLayer::notifyResponseState(ByteArray* msg) {
    if (!gate_.failed(msg)) return;
    // A refused or failed request of the board: it can be asked again.
    if (!gate_.waiting()) {
        rollAsked_ = false;
        giftAsked_ = false;
    }
}

void GoOrdealLayer::boardReply(ByteArray* reply) {
    ReplyReader r(reply);
    const int map = r.i32();
    const int grid = r.i32();
    const int progress = r.u8();
    const int guideFlag = r.i16();
    const int dice = r.i32();
    // All five values are read before one is used, so a short reply leaves the present board as it
    // is.
    if (r.cut()) {
        toast(CCLocalizedString(kIncompleteKey));
        return;
    }
    // A positive flag ends the current guide step and reports the formation guide before the board
    // is drawn.
    if (guideFlag > 0) {
        if (NewbieGuideLayer* g = guide()) g->setCurIsEnd(true);
        gate_.send([] { GameAction::Instance()->Action1071(5, kGuideFormation); });
    }
    showBoard(map, grid, progress, dice);
}

void GoOrdealLayer::showBoard(int mapTypeId, int gridId, int progress, int luckyDice) {
    mapTypeId_ = mapTypeId;
    curGridId_ = gridId;
    progress_ = progress;
    luckyDice_ = luckyDice;
    // After a gift the new values are stored at once, but the old map stays for another half
    // second and is then replaced under the clouds.
    if (mapChangePending_) {
        runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create(this, sel(&GoOrdealLayer::changeMap))));
        return;
    }
    // The order matters: initMap clears the old pointers, the hero needs the new background, the
    // gift widget needs the container, and the counters need the widget.
    initMap();
    loadHeroInMap();
    buildGiftWidget();
    redrawCounters();
}

void GoOrdealLayer::rollReply(ByteArray* reply) {
    // Cleared before the reply is judged, so a broken one does not lock the button.
    rollAsked_ = false;
    const Roll roll = readRoll(reply);
    if (roll.cut) {
        toast(CCLocalizedString(kIncompleteKey));
        return;
    }
    playRoll(roll);
}

// Stores the outcome before anything moves: city data and counters change at the throw, while
// curGridId_ keeps the old cell until displayEvent.
void GoOrdealLayer::playRoll(const Roll& roll) {
    MainCityData* city = MainCityData::instance();
    city->challengePoints = roll.strength;
    city->resource = roll.resource;
    city->level = static_cast<int16_t>(roll.level);
    face_ = roll.face;
    path_ = roll.path;
    progress_ = roll.progress;
    luckyDice_ = roll.luckyDice;
    eventType_ = roll.event;
    switch (eventType_) {
        case 1:
        case 2:
            metPlayer_ = roll.player;
            eventItems_.insert(eventItems_.end(), roll.items.begin(), roll.items.end());
            break;
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
            eventItems_ = roll.items;
            // Only event 4 carries a balance; for the others coins is not filled from the reply.
            if (eventType_ == 4) city->premium = roll.coins;
            break;
        case 5:
            bossId_ = roll.bossId;
            bossGuid_ = roll.bossGuid;
            bossText_ = roll.bossText;
            break;
        case 9:
            questionId_ = roll.questionId;
            break;
        default:
            break;
    }
    throwDie(face_);
    redrawCounters();
}

// Splits the throw into k bounces that shrink with the square of i. For k = 2 and zeros in r, the
// first covers d in 0.35 s at height 45 and the second a quarter of d in 0.125 s at height 12, the
// inner division 5 / 2 being a whole-number one. The die thus ends beyond d, at 1.25 times the
// distance.
std::vector<GoOrdealLayer::Jump> GoOrdealLayer::throwJumps(int k, Point d, const std::vector<int>& r) {
    std::vector<Jump> out;
    if (k < 1) return out;
    const float k2 = static_cast<float>(k * k);
    for (int i = k, j = 0; i >= 1; --i, ++j) {
        // A missing random number counts as 0.
        const int ri = j < static_cast<int>(r.size()) ? r[static_cast<size_t>(j)] : 0;
        Jump jump;
        jump.delta = d * (static_cast<float>(i * i) / k2);
        jump.duration = 0.05f * static_cast<float>(i * i) + 0.06f * static_cast<float>(i * (5 + ri)) / k2;
        jump.height = static_cast<float>(10 * i * i + (i * (5 + ri)) / k);
        out.push_back(jump);
    }
    return out;
}

Point GoOrdealLayer::throwDisplacement(const Point& from) {
    Point d = Point(kViewWidth / 2, kViewHeight / 2) - from;
    // Keeps the throw from going almost straight up and down: a sideways distance of 10 becomes 60
    // and -10 becomes -60, while 40 or more stays.
    if (d.x >= 0 && d.x < 40) d.x = 60;
    else if (d.x < 0 && d.x > -40) d.x = -60;
    return d;
}

void GoOrdealLayer::throwDie(int face) {
    if (face < 1 || face > 6) return;
    Random& random = Random::shared();
    // Two or three bounces, by the lowest random bit.
    const int k = 2 + static_cast<int>(random.next() & 1);
    Point start(kViewWidth / 2, kViewHeight / 2);
    // The die leaves from 40 points above the hero's place in the view, or above the view's middle
    // when there is no hero.
    if (hero_ && scroll_) start = hero_->getPosition() * kMapScale + scroll_->getContentOffset() + scroll_->getPosition();
    start.y += 40;
    const Point d = throwDisplacement(start);
    std::vector<int> rs;
    for (int i = 0; i < k; ++i) rs.push_back(static_cast<int>(random.next() % 5));
    const std::vector<Jump> jumps = throwJumps(k, d, rs);

    float flight = 0;
    std::vector<FiniteTimeAction*> steps;
    for (const Jump& j : jumps) {
        steps.push_back(JumpBy::create(j.duration, j.delta, j.height, 1));
        flight += j.duration;
    }
    steps.push_back(DelayTime::create(0.5f));
    steps.push_back(FadeOut::create(0.1f));
    steps.push_back(RemoveSelf::create());
    flight += 0.6f;
    // The walk begins 0.2 s before the die is gone. Two bounces with zero random parts fly 0.475
    // s, so the die vanishes at 1.075 s and the walk starts at 0.875 s.
    walkDelay_ = std::max(0.0f, flight - 0.2f);

    if (container_) {
        if (Sprite* die = addPicture(container_, strFormat("53100%d", face).c_str(), {start, {0.5f, 0.5f}, 200})) {
            flyingDie_ = die;
            die->setScale(0.1f);
            die->runAction(Sequence::createWithVector(steps));
            die->runAction(ScaleTo::create(0.1f, 1.0f));
            // The tumbling frames, shuffled anew for every bounce, then the face.
            std::vector<std::string> names;
            for (int round = 0; round < k; ++round) {
                std::vector<std::string> three = {"531007", "531008", "531009"};
                // A Fisher-Yates shuffle: each place from the last down swaps with a random one at
                // or before it.
                for (size_t i = three.size(); i > 1; --i)
                    std::swap(three[i - 1], three[static_cast<size_t>(random.next()) % i]);
                names.insert(names.end(), three.begin(), three.end());
            }
            names.push_back(strFormat("53100%d", face));
            if (Animate* tumble = animateFrames(pictureFrames(names), kFrameTime))
                die->runAction(Sequence::create(DelayTime::create(0.02f * static_cast<float>(k * k)), tumble));
        }
    }
    if (rollButton_) {
        // The button already shows the new face while the die is still in the air.
        putFace(rollButton_->imageForState(CCButton::kStateNormal), face, 1.0f);
        putFace(rollButton_->imageForState(CCButton::kStatePressed), face, 1.2f);
    }
    addBlocker();
    // Runs on the board and not on the die, so the walk also comes when the die's picture is
    // missing. The blocker set before it stays until the event opens or turns out to be none.
    runAction(Sequence::create(DelayTime::create(walkDelay_), CallFunc::create(this, sel(&GoOrdealLayer::startWalk))));
}

void GoOrdealLayer::startWalk() {
    // The die removes itself shortly after this, so the pointer is given up now.
    flyingDie_ = nullptr;
    if (!hero_) loadHeroInMap();
    std::vector<FiniteTimeAction*> steps;
    for (int g : path_) {
        bool found = false;
        const Point at = cellPoint(g, &found);
        // A grid id that this map lacks is left out, and the hero goes straight on to the next
        // known cell.
        if (!found) continue;
        steps.push_back(MoveTo::create(kStepTime, at));
        steps.push_back(CallFunc::create([this, g] { dipCell(g); }));
    }
    // A path without a cell of the map goes on to the event at once.
    if (!hero_ || steps.empty()) {
        walkOver();
        return;
    }
    // Runs every frame to keep the map centred on the moving hero, until walkOver stops it.
    schedule(sel(&GoOrdealLayer::centreView));
    steps.push_back(DelayTime::create(0.1f));
    steps.push_back(CallFunc::create(this, sel(&GoOrdealLayer::walkOver)));
    hero_->runAction(Sequence::createWithVector(steps));
    if (Node* figure = hero_->getChildByTag(kTagHeroFigure)) {
        const auto n = static_cast<unsigned>(path_.size());
        // The figure dips 6 points, makes one hop of 14 points for each path entry without moving
        // sideways, and rises again. The node under it does the travelling.
        figure->runAction(Sequence::create(MoveBy::create(0.05f, Point(0, -6)),
                                           JumpBy::create(kStepTime * static_cast<float>(n), Point(), 14, n),
                                           MoveBy::create(0.05f, Point(0, 6))));
    }
}

void GoOrdealLayer::dipCell(int gridId) {
    const RmsGoOrdealMapInfo* map = currentMap();
    const RmsGoOrdealInfo* cell = map ? map->getOrdealInfoByGridID(gridId) : nullptr;
    if (!cell || !background_) return;
    // The floor sprite and the type sprite of a cell have the same tag in two different batches,
    // so both are looked up and dip together. A cell without a type picture moves its floor alone.
    for (int batchTag : {floorTag(cell->text5), kTagTypeBatchBase + cell->byte1}) {
        Node* batch = background_->getChildByTag(batchTag);
        Node* s = batch ? batch->getChildByTag(gridId) : nullptr;
        if (s) s->runAction(Sequence::create(MoveBy::create(0.05f, Point(0, -6)), MoveBy::create(0.05f, Point(0, 6))));
    }
}

void GoOrdealLayer::walkOver() {
    unschedule(sel(&GoOrdealLayer::centreView));
    redrawCounters();
    displayEvent();
}

void GoOrdealLayer::displayEvent() {
    // Only now does the hero's stored cell change. An empty path leaves it where it was.
    if (!path_.empty()) curGridId_ = path_.back();
    if (displayBusy_) return;
    Scene* scene = Director::instance()->getRunningScene();
    const Size win = Director::instance()->getWinSize();
    Node* image = nullptr;
    CCModalLayer* previewModal = nullptr;
    switch (eventType_) {
        case 1:
        case 2:
            if (metPlayer_.userId >= 1) {
                image = picture(metPlayer_.text1);
                // A missing picture is replaced by an empty node: the event still opens, whereas a
                // null image would mean that there is none. The same holds for the cases below
                // that do this.
                if (!image) image = Node::create();
            }
            break;
        case 4:
            image = picture("201030001");
            if (!image) image = Node::create();
            break;
        case 5: {
            const RmsBossInfo* boss = bossId_ >= 1 ? RmsBossData::instance()->getRmsBossInfoById(bossId_) : nullptr;
            if (boss) {
                image = picture(boss->text2);
                if (!image) image = Node::create();
            }
            break;
        }
        case 9:
            // A question the table lacks gives no quiz and no event.
            if (GoOrdealQuestionLayer* quiz = GoOrdealQuestionLayer::create(questionId_)) {
                // This quiz is only a picture for the zoom, so its answers are switched off.
                // openEvent makes the one to be played.
                for (CCButton* b : quiz->getAnswerButtons()) b->setDisable(true);
                previewModal = quiz->getModalLayer();
                image = quiz;
            }
            break;
        case 10:
            if (GoOrdealLuckyCardsLayer* cards = GoOrdealLuckyCardsLayer::create()) {
                // Shown without setCanClick, which openEvent calls on the cards meant for playing.
                previewModal = cards->getModalLayer();
                image = cards;
            }
            break;
        case 3:
        case 6:
        case 7:
        case 8:
            // A box is a button, so a tap can open the event before the zoom has run out.
            if (CCButton* box = touchArea(this, sel(&GoOrdealLayer::boxTappedCallBack), Size(64, 56))) {
                if (Sprite* n = picture("601002002")) {
                    box->setContentSize(n->getContentSize());
                    box->setImageForState(n, CCButton::kStateNormal);
                }
                if (Sprite* p = picture("601002002")) box->setImageForState(p, CCButton::kStatePressed);
                image = box;
            }
            break;
        default:
            break;
    }
    if (!image || !scene) {
        // With nothing to show the roll ends here, and the blocker has to go or the board would
        // stay locked.
        removeBlocker();
        displayBusy_ = false;
        return;
    }
    displayBusy_ = true;
    zoom_ = Node::create();
    zoom_->retain();
    zoom_->setContentSize(image->getContentSize());
    zoom_->setAnchorPoint(Point(0.5f, 0.5f));
    bool found = false;
    const Point cell = cellPoint(curGridId_, &found);
    // The preview starts at the hero's cell, converted to window coordinates because its parent is
    // the scene, and flies to the middle of the window.
    zoom_->setPosition(found && background_ ? background_->convertToWorldSpace(cell) : Point(win.width / 2, win.height / 2));
    // Keeps the preview alive between leaving its modal layer and joining the zoom node.
    RetainGuard<Node> hold(image);
    if (previewModal) {
        // The preview leaves its own modal layer, which is held until the
        // zoom is over (the preview keeps its address).
        image->removeFromParentAndCleanup(false);
        zoomModal_ = previewModal;
        zoomModal_->retain();
        zoomModal_->removeFromParentAndCleanup(true);
        // The zoom ends at 1.6, and 0.625 x 1.6 = 1, so the preview arrives at its natural size.
        image->setScale(0.625f);
    }
    const Size zs = zoom_->getContentSize();
    // Buttons and previews are placed by their centre. Plain pictures go by their lower left
    // corner, which fills the zoom node exactly.
    image->setPosition(dynamic_cast<CCButton*>(image) || previewModal ? Point(zs.width / 2, zs.height / 2) : Point());
    if (!dynamic_cast<CCButton*>(image) && !previewModal) image->setAnchorPoint(Point(0, 0));
    zoom_->addChild(image, 0);
    scene->addChild(zoom_, kZZoom);
    zoom_->setScale(0.3f);
    // The flight of 0.3 s and a rest of 0.5 s open the event 0.8 s after the start.
    zoom_->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, Point(win.width / 2, win.height / 2)),
                                                    ScaleTo::create(0.3f, 1.6f)),
                                      DelayTime::create(0.5f), CallFunc::create(this, sel(&GoOrdealLayer::openEvent))));
    if (lineFrames_ && lineFrames_->count() > 0 && container_) {
        if (auto* first = dynamic_cast<SpriteFrame*>(lineFrames_->objectAtIndex(0))) {
            if (Sprite* lines = Sprite::createWithSpriteFrame(first)) {
                lines->setPosition(kViewWidth / 2, kViewHeight / 2);
                container_->addChild(lines, 150);
                if (Animate* play = animateFrames(lineFrames_, 0.15f))
                    lines->runAction(Sequence::create(play, RemoveSelf::create()));
            }
        }
    }
}

void GoOrdealLayer::boxTappedCallBack(Object*) {
    // zoom_ is null once the event has opened, so a late tap does nothing.
    if (zoom_) openEvent();
}

void GoOrdealLayer::dropZoom() {
    if (zoom_) {
        Node* zoom = zoom_;
        zoom_ = nullptr;
        // Stopped before removal, so the delayed openEvent does not run a second time after a tap
        // on the box.
        zoom->stopAllActions();
        zoom->removeFromParentAndCleanup(true);
        zoom->release();
    }
    // The modal layer is released after the preview, which still holds its address.
    dropHeld(zoomModal_);
}

void GoOrdealLayer::openEvent() {
    RetainGuard<GoOrdealLayer> keep(this);
    // Clears away the preview and the lock before the real window is made, so the board is usable
    // again even when an event yields no window.
    dropZoom();
    removeBlocker();
    displayBusy_ = false;
    dropHeld(openEvent_);
    openShop_ = nullptr;
    Node* open = nullptr;
    switch (eventType_) {
        case 1:
        case 2:
            open = GoOrdealRusultLayer::create(&metPlayer_, this);
            break;
        case 4:
            // The shop is kept under its own type as well, so shopReply can refresh it after a
            // purchase.
            openShop_ = GoOrdealShopLayer::create(eventItems_, this);
            open = openShop_;
            break;
        case 5:
            if (const RmsBossInfo* boss = RmsBossData::instance()->getRmsBossInfoById(bossId_))
                open = GoOrdealRusultLayer::create(boss, bossText_.c_str(), this);
            break;
        case 9:
            // The quiz and the cards do not get the board as delegate, so they are not held in
            // openEvent_.
            GoOrdealQuestionLayer::create(questionId_);
            break;
        case 10:
            if (GoOrdealLuckyCardsLayer* cards = GoOrdealLuckyCardsLayer::create()) cards->setCanClick(true);
            break;
        case 3:
        case 6:
        case 7:
        case 8:
            open = GoOrdealOpenLayer::create(this);
            break;
        default:
            break;
    }
    if (open) {
        openEvent_ = open;
        openEvent_->retain();
    }
}

// ---------------------------------------------------------------- outcomes

void GoOrdealLayer::NotifyActackCallBack(GoOrdealRusultLayer*) {
    if (eventType_ == 1 || eventType_ == 2) {
        // Copied into locals, so the request does not depend on members that the next roll
        // overwrites.
        const int userId = metPlayer_.userId;
        const int16_t zone = metPlayer_.short1;
        gate_.send([userId, zone] { GameAction::Instance()->Action3004(userId, 1, zone); });
    } else if (eventType_ == 5) {
        openBossEditor();
    }
    // The board gives up its reference once the answer is taken, after everything needed has been
    // read.
    dropHeld(openEvent_);
}

void GoOrdealLayer::NotifyLookUpBattleCallBack(GoOrdealRusultLayer*) {
    const std::string guid = metPlayer_.text3;
    gate_.send([&guid] { GameAction::Instance()->Action3010(guid.c_str()); });
    dropHeld(openEvent_);
}

void GoOrdealLayer::NotifyMakeCallBack(GoOrdealRusultLayer*, int userId) {
    gate_.send([userId] { GameAction::Instance()->Action2003(5, userId); });
    dropHeld(openEvent_);
}

void GoOrdealLayer::NotifyDisPlayerOver(GoOrdealOpenLayer*) {
    // The box animation is over: the window is let go first, then the items stored by the roll are
    // shown.
    dropHeld(openEvent_);
    showRewards();
}

void GoOrdealLayer::NotifyGoOrdealShopLayerClose(GoOrdealShopLayer*) {
    openShop_ = nullptr;
    dropHeld(openEvent_);
}

void GoOrdealLayer::NotifyGoOrdealShopLayerBuy(RmsMarketItemInfo* item) {
    if (!item) return;
    // Only the id is taken, since the item belongs to the shop window.
    const int id = item->id;
    gate_.send([id] { GameAction::Instance()->Action5001(id, 1); });
}

void GoOrdealLayer::openBossEditor() {
    // One editor at a time: the fight's reply is matched to the board merely by editor_ being set.
    if (editor_) return;
    auto* editor = new EmbattleModel();
    // The boss, its guid and the mode are set before init runs.
    editor->setEmBattleOp(kEmBattleBoss);
    editor->setManageGuid(bossGuid_);
    editor->setOperType(0);
    editor->setBossId(bossId_);
    editor->init();
    editor->setTabIndex(0, Point(), 0, false);
    editor_ = editor;  // the window stack keeps the reference of new
    editor_->retain();
    editor_->setDelegate(&watch_);
}

void GoOrdealLayer::dropEditor() {
    if (!editor_) return;
    // Detached only while it still reports to this board's watch. A delegate set by someone else
    // is left in place.
    if (editor_->getDelegate() == &watch_) editor_->setDelegate(nullptr);
    editor_->release();
    editor_ = nullptr;
}

void GoOrdealLayer::fightReply(int battleType) {
    const BattleData* fight = BattleData::instance();
    // A refused fight leaves the player on the board with the server's message, or with the
    // general one when that is empty.
    if (fight->result != 0) {
        toast(fight->message.empty() ? CCLocalizedString(kIncompleteKey) : fight->message);
        return;
    }
    // Set before the change of layer, so the new layer finds the kind of battle in place.
    StaticData::instance()->battleType = static_cast<int16_t>(battleType);
    SceneControl::instance()->changeLayer(1);
}

void GoOrdealLayer::friendReply(ByteArray* reply) {
    const ReplyResult res = readResult(reply);
    TipsActionLayer::ShowTips(res.message, 0.5f, 13, kWhite, FIT_STR("w_2004", "png").c_str());
    // Asked whatever the friend request's result was. The answer refills eventItems_ and shows the
    // rewards of the encounter.
    gate_.send([] { GameAction::Instance()->Action3055(1); });
}

void GoOrdealLayer::encounterRewardsReply(ByteArray* reply) {
    ReplyReader r(reply);
    // The list is replaced, not extended. When the reply breaks off, the items read whole are
    // still shown.
    eventItems_.clear();
    r.text();
    const int count = r.i16();
    for (int i = 0; i < count && !r.cut(); ++i) {
        RmsMarketItemInfo item;
        item.id = r.i32();
        item.count = r.i32();
        r.skip(r.i16());
        if (!r.cut()) eventItems_.push_back(item);
    }
    showRewards();
}

void GoOrdealLayer::shopReply(ByteArray* reply) {
    ReplyReader r(reply);
    ReplyResult res = r.result();
    const int gold = r.i32();
    const int coins = r.i32();
    const int strength = r.i32();
    // The balances are read before the result is settled, because a cut can only be known after
    // the last read. City data changes only when the whole reply is sound.
    res = finishResult(res.code, res.message, r.cut());
    if (res.ok()) {
        MainCityData* city = MainCityData::instance();
        city->coins = gold;
        city->premium = coins;
        city->challengePoints = strength;
        // The shop may have been taken off the stage while the answer was on its way.
        if (openShop_ && openShop_->getParent()) openShop_->changeGoOrderZevBi();
    }
    toast(res.message);
    redrawCounters();
}

void GoOrdealLayer::showRewards() {
    if (eventItems_.empty()) return;
    const RmsMarketItemInfo& first = eventItems_.front();
    const RmsMarketItemInfo* known = RmsMarketItemData::instance()->getRmsMarketItemInfo(first.id);
    if (known) {
        // In guide steps 2 and 4 the first item goes through a surprise window whose closing calls
        // guidedSurpriseClosed, so the guide continues only after the player has seen it.
        if (guideAt(kGuideBoard, 2) || guideAt(kGuideBoard, 4)) {
            if (SurpriseLayer* s = SurpriseLayer::createWithItemSurprise(first.id, first.text5, first.count, 1)) {
                s->setTarget(this);
                s->setSelector(sel(&GoOrdealLayer::guidedSurpriseClosed));
            }
            return;
        }
        // These item types get a surprise window for the first item alone. Other rewards, and
        // items the table lacks, go to publicMoveItem as a list.
        if (known->type == 201 || known->type == 202 || known->type == 1002) {
            SurpriseLayer::createWithItemSurprise(first.id, first.text5, first.count, 1);
            return;
        }
    }
    std::vector<_MOVE_ITEM_INFO_> items;
    for (const RmsMarketItemInfo& i : eventItems_) items.push_back({i.id, i.count, 0});
    publicMoveItem(items);
}

void GoOrdealLayer::guidedSurpriseClosed(Object*) {
    NewbieGuideLayer* g = guide();
    if (!g) return;
    // Step 3 points the guide at the roll button for the second guided roll, and step 5 ends the
    // marking.
    if (g->checkGuideIndex(kGuideBoard, 3)) {
        if (rollButton_) g->setGuideIndex(rollButton_);
    } else if (g->checkGuideIndex(kGuideBoard, 5)) {
        g->rectRightClose();
    }
}

// ---------------------------------------------------------------- gift and map change

void GoOrdealLayer::giftReply(ByteArray* reply) {
    giftAsked_ = false;
    ReplyReader r(reply);
    ReplyResult res = r.result();
    std::vector<_MOVE_ITEM_INFO_> items;
    // A refusal is followed by no items, so none are read.
    const int count = res.ok() ? r.i16() : 0;
    for (int i = 0; i < count && !r.cut(); ++i) {
        _MOVE_ITEM_INFO_ item;
        item.kind = r.i16();
        item.count = r.i32();
        item.id = r.i32();
        r.u8();
        r.skip(r.i16());
        if (!r.cut()) items.push_back(item);
    }
    res = finishResult(res.code, res.message, r.cut());
    if (!res.ok()) {
        toast(res.message);
        return;
    }
    publicMoveItem(items);
    // Set before the request, so that showBoard takes its answer for a new map and goes by way of
    // the clouds. It also blocks rolling until rebuildAfterCloud.
    mapChangePending_ = true;
    gate_.send([] { GameAction::Instance()->ActionRequest(kReplyBoard); });
}

void GoOrdealLayer::changeMap() {
    // The tag keeps a second transition from being laid over a running one.
    if (!getChildByTag(kTagTransition)) {
        if (ButtleNextLogLayer* clouds = ButtleNextLogLayer::create()) {
            clouds->setDelegate(this);
            addChild(clouds, 10000, kTagTransition);
        }
    }
    addBlocker();
    // Half a second lets the clouds come up, so the old map is replaced underneath them.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create(this, sel(&GoOrdealLayer::rebuildAfterCloud))));
}

void GoOrdealLayer::rebuildAfterCloud() {
    // Cleared first: from here on a board reply draws directly again.
    mapChangePending_ = false;
    initMap();
    loadHeroInMap();
    buildGiftWidget();
    redrawCounters();
    // Without the clouds nothing would end the change.
    if (!getChildByTag(kTagTransition)) removeBlocker();
}

void GoOrdealLayer::notifyButtleNextLogLayerOver(ButtleNextLogLayer* layer) {
    RetainGuard<GoOrdealLayer> keep(this);
    // The clouds are normally found by their tag. The layer passed in is used only when that child
    // has already gone, and either way the blocker is lifted.
    if (Node* clouds = getChildByTag(kTagTransition)) {
        clouds->stopAllActions();
        clouds->removeFromParentAndCleanup(true);
    } else if (layer) {
        layer->removeFromParentAndCleanup(true);
    }
    removeBlocker();
}

Node* makeGoOrdealBoardTab(TabModelLayer*, int) { return GoOrdealLayer::create(); }
