/*
 * Shows the campaign chapters as cards in a paged grid and opens the stage list of the chapter the
 * player touches. The window keeps one content layer, which asks for the released chapters with
 * action 3000 and builds its grid when the reply is heard. The cards are merged there from the
 * chapter table and the released list, and the grid callbacks then read them by index. A card
 * turns over in two half turns, and its faces are swapped between them.
 */
#include "game/GameUI/ForceDirectoryModel/ForceDirectoryModel.h"

#include "CCKit/CCButton.h"
#include "engine/core/ActionCamera.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ForceReleaseData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsForceData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
// A star earns its mark only when its value equals this one; other values leave the mark's place
// empty.
constexpr int kPerfect = 3;
// Seconds for half a turn, so a card needs 0.5 seconds to show its other face.
constexpr float kTurn = 0.25f;
const char* const kMarks[] = {"549011", "549012", "549013"};
}  // namespace

bool ForceDirectoryModel::init() {
    initWithBg("");
    loadButton(17, true, true);
    // The title has to be in place before open() selects tab 0.
    tabTitles_.push_back("RIVER_LAKE");
    return true;
}

void ForceDirectoryModel::tabMenuClick() {
    // Creating the layer also sends its request, so a second call must not make another one on top
    // of the first.
    if (layer_) return;
    layer_ = ForceDirectoryLayer::create();
    addChild(layer_, 0);
}

ForceDirectoryModel* ForceDirectoryModel::open() {
    auto* w = new ForceDirectoryModel();
    w->init();
    w->setTabIndex(0, Point(), 0, false);
    return w;
}

ForceDirectoryLayer* ForceDirectoryLayer::create() {
    return createWithInit(new ForceDirectoryLayer(), [](ForceDirectoryLayer* l) { return l->init(); });
}

// Repeats the leave done in onExit, for a layer that is destroyed without having been exited.
ForceDirectoryLayer::~ForceDirectoryLayer() { LeaveNetCommand(); }

bool ForceDirectoryLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    wp::addBox(this, "1010", Size(win.width - 2, 260), {Point(win.width / 2, 152), {0.5f, 0.5f}});
    // The layer shows only its box until the answer arrives; cmdHandle then builds the grid.
    gate_.send([] { GameAction::Instance()->Action3000(0); });
    return true;
}

void ForceDirectoryLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void ForceDirectoryLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ForceDirectoryLayer::cmdHandle(ByteArray* msg) {
    // The command is compared before the gate is asked, so replies to other commands never reach
    // gate_.
    if (!msg || msg->cmd != kReply || gate_.hear(msg) == ReplyGate::kNotHeard) return;
    loadGridLayer();
    MainCityScene::loadLevelUp(MainCityData::instance()->level, MainCityData::instance()->vipLevel);
}

void ForceDirectoryLayer::loadGridLayer() {
    const ForceReleaseData* released = ForceReleaseData::instance();
    cards_.clear();
    selected_ = 0;
    for (const RmsForceInfo* c : RmsForceData::instance()->getRmsForceInfoByType(0)) {
        Card card;
        card.chapter = c;
        // A chapter stays locked unless the released list has its id. Star values of 3, 2, 3 give
        // the flags true, false, true, so the first and third marks are drawn. A shorter star list
        // leaves the remaining flags false.
        for (const ForceReleaseInfo& r : released->chapters) {
            if (r.forceId != c->forceId) continue;
            card.locked = false;
            for (size_t j = 0; j < card.perfect.size() && j < r.stars.size(); ++j)
                card.perfect[j] = r.stars[j].value == kPerfect;
        }
        // Taken before the push, so the current size is the index this card is about to get: with
        // four cards stored it becomes index 4.
        if (c->forceId == released->short1) selected_ = static_cast<int>(cards_.size());
        cards_.push_back(card);
    }
    const Size win = Director::instance()->getWinSize();
    // A later reply reuses the grid node, so the delegate and the parent are set only the first
    // time.
    if (grid_) {
        grid_->removeGridScroll(true);
    } else {
        grid_ = GridScrollLayer::create();
        grid_->setDelegate(this);
        addChild(grid_, 1, kTagGrid);
    }
    grid_->setChooseType(kChooseTypeNone);
    grid_->setDisStartY(36);
    grid_->setHorizntalDisW(5);
    grid_->setVerticalDisH(20);
    grid_->setIsHasFrame(false);
    grid_->setIsOnlyShow(true);
    grid_->setSelectIndex(selected_);
    // Two by three cells make a page of six, so 13 cards need three pages. gridScrollLoad reads
    // cards_, which therefore has to be complete before the grid is set up.
    grid_->setMustParameters(Rect(5, 15, win.width - 10, 276), 2, 3, static_cast<int>(cards_.size()),
                             kScrollTypeHorizontal, false);
    grid_->initGridScroll(false);
}

void ForceDirectoryLayer::gridScrollLoad(GridScrollLayer*, Node* node, int index) {
    auto* cell = dynamic_cast<SingleGridLayer*>(node);
    if (!cell || index < 0 || index >= static_cast<int>(cards_.size())) return;
    const Card& card = cards_[static_cast<size_t>(index)];
    Sprite* frame = wp::addPicture(cell, "1003", {Point(), {0, 0}, 0, kTagFrame});
    // The layout below depends on this size, so a missing frame picture falls back to fixed
    // measures.
    const Size size = frame ? frame->getContentSize() : Size(140, 110);
    cell->setContentSize(size);
    const Point mid(size.width / 2, size.height / 2);
    Sprite* pic = wp::addPicture(cell, card.chapter->text3.c_str(), {Point(mid.x, mid.y + 8), {0.5f, 0.5f}, 1, kTagPicture});
    Sprite* backing = wp::addPicture(cell, "20401", {Point(mid.x, 14), {0.5f, 0.5f}, 2, kTagBacking});
    // A locked card is darkened, refuses clicks and, further down, gets no details button, so it
    // can't be turned either.
    if (card.locked) {
        if (pic) darkenCCSprite(pic);
        if (backing) darkenCCSprite(backing);
        cell->setIsCanClick(false);
    }
    if (backing)
        wp::addLabel(backing, card.chapter->name, "Arial", 12, wp::kBlack,
                     {Point(backing->getContentSize().width / 2, backing->getContentSize().height / 2)});
    // The marks run leftwards from the top right corner, 18 apart: in a card 140 wide they stand
    // at x = 126, 108 and 90. A star without its mark leaves a gap; the others don't move up.
    for (size_t j = 0; j < card.perfect.size(); ++j)
        if (card.perfect[j])
            wp::addPicture(cell, kMarks[j], {Point(size.width - 14 - 18.f * j, size.height - 14), {0.5f, 0.5f}, 3,
                                             kTagMarkBase + static_cast<int>(j)});
    // The back face (the description) is laid out when the card first turns.
    if (!card.locked) {
        if (CCButton* details = wp::captionButton(this, sel(&ForceDirectoryLayer::markCallBack), "DETAILS",
                                                  "1323", "1323", nullptr, 10)) {
            // markCallBack reads this index back to find the card that has to turn.
            details->setButtonTagVal(index);
            details->setPosition(size.width - 16, 16);
            cell->addChild(details, 5, kTagDetails);
        }
    }
    if (index == selected_) {
        if (Sprite* finger = wp::addPicture(cell, "20374", {Point(30, size.height + 4), {0.5f, 0.5f}, 6, kTagFinger}))
            finger->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Point(0, 12)), MoveBy::create(0.5f, Point(0, -12)))));
    }
}

SingleGridLayer* ForceDirectoryLayer::getSingleGridLayer(int index) const {
    return grid_ ? grid_->getCell(index) : nullptr;
}

void ForceDirectoryLayer::markCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b) return;
    const int index = b->getButtonTagVal();
    if (SingleGridLayer* cell = getSingleGridLayer(index)) initTrunOver(cell, index);
}

void ForceDirectoryLayer::addDescription(SingleGridLayer* cell, int index) {
    // The tag check makes this once per cell, so turning the same card again reuses its text. The
    // label stays hidden until runCameraStop shows it.
    if (cell->getChildByTag(kTagDescription) || index < 0 || index >= static_cast<int>(cards_.size())) return;
    const Size size = cell->getContentSize();
    if (LabelTTF* desc = wp::addLabel(cell, cards_[static_cast<size_t>(index)].chapter->text4, "Arial", 12, wp::kWhite,
                                      {Point(size.width / 2, size.height / 2), {0.5f, 0.5f}, 4, kTagDescription},
                                      size.width - 10)) {
        desc->setVisible(false);
        desc->setScaleX(-1);  // the back face, read after the turn
    }
}

void ForceDirectoryLayer::initTrunOver(SingleGridLayer* cell, int index) {
    addDescription(cell, index);
    // This is the face shown before the turn. A front goes from 0 to 90 degrees and then from 90
    // to 180; a back goes from 180 to 270 and then from 90 to 0. Both 90 and 270 show the card
    // edge on, so the jump between them isn't seen.
    const bool back = cell->getIsTrunOver();
    // A new turn cuts off a running one. If that one had not reached its middle, its callback is
    // dropped and the face state is still the old one.
    cell->stopAllActions();
    cell->runAction(Sequence::create(
        OrbitCamera::create(kTurn, 1, 0, back ? 180 : 0, 90, 0, 0),
         CallFunc::create([this, cell] { runCameraStop(cell); }),
         OrbitCamera::create(kTurn, 1, 0, 90, back ? -90 : 90, 0, 0)));
}

void ForceDirectoryLayer::runCameraStop(SingleGridLayer* cell) {
    // Called in the middle of a turn, when the card is edge on. The chapter name is a child of the
    // backing and hides with it, while the frame, the marks and the details button stay visible on
    // both faces.
    const bool back = !cell->getIsTrunOver();
    cell->setIsTrunOver(back);
    for (int tag : {kTagPicture, kTagBacking})
        if (Node* n = cell->getChildByTag(tag)) n->setVisible(!back);
    if (Node* d = cell->getChildByTag(kTagDescription)) d->setVisible(back);
}

void ForceDirectoryLayer::gridScrollClick(GridScrollLayer* grid) {
    const int index = grid->getSelectIndex();
    selected_ = index;
    if (SingleGridLayer* cell = getSingleGridLayer(index); cell && cell->getIsTrunOver()) {
        // A card showing its back only turns.
        initTrunOver(cell, index);
        return;
    }
    if (index < 0 || index >= static_cast<int>(cards_.size()) || cards_[size_t(index)].locked) return;
    // Copied to a local because closing the window below may take this layer with it. Nothing
    // after the loop reads a member.
    const int16_t chapter = cards_[static_cast<size_t>(index)].chapter->forceId;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<TabModelLayer*>(n)) {
            w->closeModalLayer(false, false);
            break;
        }
    }
    auto* next = new ForceListModel();
    next->init();
    next->setCurForceId(chapter);
}
