/*
 * Shows one chapter as a strip of cells: its stages, then its perfect-clear rewards, then one cell
 * leading to the next group. setCurForceId() picks the chapter and rebuilds strip and stamina bar.
 * The strip calls singleScrollLoad() to fill a cell and singleScrollClick() when one is chosen,
 * which moves the one shared attack button under that stage and redraws the panel. Requests go out
 * through gate_, and cmdHandle() asks the same gate whose answer a reply is. When the layer turns
 * visible again, texts waiting in BattleData appear as a chain of popups.
 */
#include "game/GameUI/ForceListModel/ForceListLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ForceDirectoryModel/ForceDirectoryModel.h"
#include "game/GameUI/ForceEmbattleLayer/ForceEmbattleLayer.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/DataLookup.h"
#include "game/data/ForceData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
constexpr ccColor3B kCaption{245, 229, 169};
constexpr ccColor3B kStageName{95, 27, 26};
constexpr int kPerfectReward = 2;  // reward type of the perfect-clear rewards
constexpr int kRewardTaken = 2;    // perfect-reward state
// Used twice for a finished chapter: to see whether the player is in this tutorial, and as the id
// in the request that ends it.
constexpr short kChapterGuide = 1050;
// The tutorials that point at the chosen stage's button.
constexpr short kStageGuides[] = {110, 140, 210};
constexpr short kEquipGuide = 120;  // follows the first stage's guide

// A label made smaller when it is wider than width.
void fitWidth(Node* label, float width) {
    // A label 100 points wide in a space of 70 is drawn at 0.7, in height as well as width; one
    // that fits keeps its scale.
    const float w = label->getContentSize().width;
    if (w > width && w > 0) label->setScale(width / w);
}

// A cell's button under it, small: the holder is scaled, as the button sets
// its own scale with every state. Holder and button carry the tag.
void underCell(Node* cell, CCButton* b, int z, int tag) {
    Node* holder = Node::create();
    holder->setScale(0.6f);
    holder->setPosition(0, -ForceListLayer::kCell / 2 - 14);
    holder->addChild(b, 0, tag);
    cell->addChild(holder, z, tag);
}

// The pointers lead into the chapter's own reward list, so they hold just as long as that record
// does. The order matters: a reward's position here numbers its cell and is the index sent with
// the claim. No chapter gives an empty list.
std::vector<const RmsRewardInfo*> perfectRewards(const RmsForceInfo* chapter) {
    std::vector<const RmsRewardInfo*> out;
    if (!chapter) return out;
    for (const RmsRewardInfo& r : chapter->rewards)
        if (r.rewardType == kPerfectReward) out.push_back(&r);
    return out;
}
}  // namespace

ForceListLayer* ForceListLayer::create() {
    return createWithInit(new ForceListLayer(), [](ForceListLayer* l) { return l->init(); });
}

ForceListLayer::~ForceListLayer() {
    LeaveNetCommand();
    // The guide can outlive this layer and must not keep a pointer to it. A delegate set by
    // someone else is left alone.
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing())
        if (guide->getDelegate() == this) guide->setDelegate(nullptr);
    // The popup is not a child of this layer and its buttons call back into it, so it has to go
    // before the layer does.
    closePopup();
    if (attack_) attack_->release();
    if (attackHolder_) attackHolder_->release();
    if (backing_) backing_->release();
}

bool ForceListLayer::init() {
    if (!Layer::init()) return false;
    attack_ = wp::captionButton(this, sel(&ForceListLayer::attackCallBack), "", "20311", "20312");
    if (attack_) {
        // One attack button serves all stages and moves from cell to cell. The reference held
        // here, given back in the destructor, keeps it alive while it has no cell and when a strip
        // is thrown away; the same goes for the holder and the backing.
        attack_->retain();
        wp::addShadowLabel(attack_, CCLocalizedString("RUSH"), "STLiti", 20, kCaption, wp::kBlack,
                           {Point(0, 7), {0.5f, 0.5f}, 1000});
        attempts_ = wp::addLabel(attack_, "", "Arial", 14, wp::kWhite, {Point(0, -10), {0.5f, 0.5f}, 1000});
        // Within the 76-point cell it sits under: its holder is scaled, as
        // the button sets its own scale with every state.
        attackHolder_ = Node::create();
        attackHolder_->retain();
        attackHolder_->setScale(0.6f);
        attackHolder_->addChild(attack_);
    }
    backing_ = LayerColor::create(ccColor4B{255, 255, 255, 96}, 80, 124);
    if (backing_) backing_->retain();
    current_ = -1;
    return true;
}

void ForceListLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void ForceListLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

const RmsForceInfo* ForceListLayer::chapter() const {
    return RmsForceData::instance()->getRmsForceInfoById(forceId_);
}

int ForceListLayer::stageCount() const { return static_cast<int>(ForceData::instance()->stages.size()); }

int ForceListLayer::rewardCount() const { return static_cast<int>(perfectRewards(chapter()).size()); }

// The first stage that is open and not yet won, or else the last stage. With flags 3, 1, 0 and all
// three open the result is 2; with 3, 1, 1 it is also 2, this time as the last stage. An empty
// list gives -1, which callers have to expect.
int ForceListLayer::currentStageIndex(const ForceData& data) {
    const auto& stages = data.stages;
    for (size_t i = 0; i < stages.size(); ++i)
        if (stages[i].byte1 == 1 && stages[i].stageFlag == 0) return static_cast<int>(i);
    return static_cast<int>(stages.size()) - 1;
}

// Because current_ prefers an open stage with flag 0, a result above 0 means that at the last
// rebuild no open stage was left to win and the last stage was won. The way to the next group
// depends on this. An index out of range counts as 0.
int16_t ForceListLayer::currentGrade() const {
    const auto& stages = ForceData::instance()->stages;
    if (current_ < 0 || current_ >= static_cast<int>(stages.size())) return 0;
    return stages[static_cast<size_t>(current_)].stageFlag;
}

int16_t ForceListLayer::nextChapterOfGroup() const {
    // The first chapter of the group after this one.
    const RmsForceInfo* c = chapter();
    if (!c) return 0;
    // The link goes out from the last chapter of the group, whichever member is shown now. If the
    // group is 5 and 6 and chapter 6 has short1 7, the lookup turns 7 into the first chapter of
    // its group, and 7 itself is used when the lookup finds none. 0 means there is nowhere to go
    // on to.
    const std::vector<int> ids = records::joinedIds(c->linkIds);
    const int16_t last = ids.empty() ? c->forceId : static_cast<int16_t>(ids.back());
    const RmsForceInfo* lastChapter = RmsForceData::instance()->getRmsForceInfoById(last);
    const int16_t next = lastChapter ? lastChapter->short1 : c->short1;
    if (next <= 0) return 0;
    const int16_t first = RmsForceData::instance()->getRmsForceIdByLinkId(next);
    return first > 0 ? first : next;
}

void ForceListLayer::setCurForceId(int16_t forceId) {
    forceId_ = forceId;
    const RmsForceInfo* c = chapter();
    const std::string name = c ? c->text3 : std::string();
    // Calling this again for the same chapter refreshes strip and stamina but keeps the picture,
    // which is replaced when its name changes.
    if (name != pictureName_) {
        pictureName_ = name;
        removeChildByTag(kTagPicture, true);
        if (NineSliceSprite* p = wp::addBox(this, name.c_str(), Size(475, 165), {Point(240, 200), {0.5f, 0.5f}, 0,
                                                                                 kTagPicture}))
            (void)p;
    }
    // Needs forceId_ set above, as the cells look up their chapter through it while they are
    // built.
    loadGridLayer();
    loadPhysical();
    if (ForceData::instance()->short3 >= 1 && !chapterDoneSent_) {
        // The chapter is done: its tutorial ends; the answer leads on.
        chapterDoneSent_ = true;
        // The flag above lets this request go out once per layer, however often the chapter is set
        // again. leadOn_ has to be worked out before the request is sent, since cmdHandle() reads
        // it when the answer comes.
        NewbieGuideLayer* guide = NewbieGuideLayer::existing();
        // Only a player in that tutorial is led on by its answer.
        leadOn_ = guide && guide->getNoveiceGuideId() == kChapterGuide;
        if (guide) guide->setCurIsEnd(true);
        gate_.send([] { GameAction::Instance()->Action1071(5, kChapterGuide); });
    }
}

void ForceListLayer::loadGridLayer() {
    // Comes first: the start selection below and the last cell's button both depend on current_.
    current_ = currentStageIndex(*ForceData::instance());
    const float w = Director::instance()->getWinSize().width;
    removeChildByTag(kTagStrip, true);
    removeChildByTag(kTagStrip + 100, true);
    // Holder and backing are detached without cleanup, as they are used again under the next
    // chosen stage.
    if (attackHolder_) attackHolder_->removeFromParentAndCleanup(false);
    if (backing_) backing_->removeFromParentAndCleanup(false);
    // The old frame went with the old strip; a pointer kept here would make the next click move a
    // node that is gone.
    lastFrame_ = nullptr;
    wp::addBox(this, "20421", Size(w, 146), {Point(0, 0), {0, 0}, 0, kTagStrip + 100});
    strip_ = SingleScrollLayer::create();
    strip_->setDelegate(this);
    strip_->setNeedArrow(false);
    strip_->setIsHasFrame(false);
    strip_->setShowTip(true);
    strip_->setBtDisWidth(8);
    strip_->setShowRect(Rect(28, 8, w - 56, 130));
    selected_ = -1;
    // An empty stage list makes current_ -1, which is no valid cell, so the selection then starts
    // at 0.
    strip_->setSelectIndex(std::max(0, current_));
    addChild(strip_, 1, kTagStrip);
    // With 8 stages and 2 rewards this makes 11 cells: 0 to 7 are stages, 8 and 9 rewards, 10 the
    // way on. singleScrollLoad() and singleScrollClick() split the index in the same way, so the
    // three must change together.
    strip_->loadSingleScroll(stageCount() + rewardCount() + 1, kSingleChooseNone, false);
    // True when the current stage is among the last three, with 8 stages from index 5 on. The
    // second test shuts out an empty list, where -1 >= -3 would pass.
    if (current_ >= stageCount() - 3 && current_ >= 0) strip_->chechNextVisible(true);
}

void ForceListLayer::singleScrollLoad(SingleScrollLayer*, Node* button, int index) {
    if (!button) return;
    // A strip cell's box spans (-38, -38) to (38, 38) round its centre.
    constexpr float h = kCell / 2;
    // guideOnStage() later reads this size to work out the opening round the cell.
    button->setContentSize(Size(kCell, kCell));
    NineSliceSprite* frame = wp::addBox(button, "6023", Size(kCell, kCell), {Point(0, 0), {0.5f, 0.5f}, 1, kTagFrame});
    (void)frame;
    const auto& stages = ForceData::instance()->stages;
    const int nStages = static_cast<int>(stages.size());
    const RmsForceInfo* c = chapter();
    if (index < nStages) {
        const ForceInfo& s = stages[static_cast<size_t>(index)];
        const RmsBuduiInfo* info = c ? c->getRmsBuduiInfoById(s.buduiId) : nullptr;
        const Point mid(0, 0);
        // A locked stage shows the lock in place of its picture and stars, and its button is
        // disabled. singleScrollClick() tests the same byte, so a locked stage cannot be chosen
        // that way either.
        if (s.byte1 == 0) {
            wp::addPicture(button, "20102", {mid, {0.5f, 0.5f}, 2});
            if (auto* b = dynamic_cast<CCButton*>(button)) b->setDisable(true);
        } else {
            // Flag 2 gives picture 20131 and flag 3 gives 20132; a stage with flag 0 or 1 gets no
            // such picture.
            if (s.stageFlag >= 2)
                wp::addPicture(button, strFormat("2013%d", s.stageFlag - 1).c_str(), {mid, {0.5f, 0.5f}, 2});
            if (info) wp::addPicture(button, info->picture.c_str(), {mid, {0.5f, 0.5f}, 3});
            const int stars = s.int1;
            // The stars stand at x -16, 0 and 16, the first int1 of them filled. Each is scaled to
            // 14 points across, so a picture 28 wide is halved; the lower bound of 1 keeps a
            // picture without width from causing a division by zero.
            for (int i = 0; i < 3; ++i)
                if (Sprite* star = wp::addPicture(button, i < stars ? "6002" : "6001",
                                                  {Point((i - 1) * 16, 20 - h), {0.5f, 0.5f}, 4}))
                    star->setScale(14 / std::max(1.f, star->getContentSize().width));
        }
        if (info) wp::addLabel(button, info->name, "Arial", 11, kStageName, {Point(0, -h), {0.5f, 0}, 5});
        return;
    }
    const std::vector<const RmsRewardInfo*> rewards = perfectRewards(c);
    const int r = index - nStages;
    if (r < static_cast<int>(rewards.size())) {
        const RmsRewardInfo& reward = *rewards[static_cast<size_t>(r)];
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(reward.int1);
        if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", reward.int1, true, -1)) {
            icon->setPosition(0, 6);
            button->addChild(icon, 2);
        }
        if (reward.short2 == 1) {
            wp::addPicture(button, "8070", {Point(h - 12, h - 12), {0.5f, 0.5f}, 3});
            wp::addLabel(button, CCLocalizedString("BROKEN_MARK"), "STLiti", 14, wp::kRed,
                         {Point(h - 12, h - 12), {0.5f, 0.5f}, 4});
        }
        wp::addLabel(button, CCLocalizedString("REWARD_OF_PERFECT"), "Arial", 10, wp::kWhite,
                     {Point(0, 2 - h), {0.5f, 0}, 4});
        if (CCButton* claim = wp::captionButton(this, sel(&ForceListLayer::rewardCallBack),
                                                "ACTIVITY_REWARDS_GET", "20301", "20302", "20303", 12)) {
            // The reward's position travels with the button, and rewardCallBack() sends it as the
            // index.
            claim->setButtonTagVal(r);
            // One state byte covers the whole chapter, so its reward cells are enabled or marked
            // as taken together. State 1 is the one that can be claimed.
            const uint8_t state = ForceData::instance()->byte3;
            claim->setDisable(state != 1);
            if (state == kRewardTaken) wp::setCaption(claim, CCLocalizedString("RECEIVE_ALREADY"));
            underCell(button, claim, 5, kTagRewardButton);
        }
        return;
    }
    // The way on to the next link group.
    wp::addPicture(button, "20401", {Point(0, 0), {0.5f, 0.5f}, 2});
    const RmsForceInfo* next = RmsForceData::instance()->getRmsForceInfoById(nextChapterOfGroup());
    if (LabelTTF* title = wp::addLabel(button, CCLocalizedString("NEXT_FORCE"), "STLiti", 14, kCaption,
                                       {Point(0, 14), {0.5f, 0.5f}, 3}))
        fitWidth(title, kCell - 6);
    if (LabelTTF* name = wp::addLabel(button, next ? next->name : std::string(), "Arial", 11, wp::kWhite,
                                      {Point(0, -8), {0.5f, 0.5f}, 3})) {
        // At grade 1 exactly, the name runs to red and back to white in a cycle of 1 + 0.2 + 0.8 +
        // 0.1 = 2.1 seconds. Higher grades leave it still.
        if (currentGrade() == 1) {
            name->runAction(RepeatForever::create(Sequence::create(
                TintTo::create(1, 255, 0, 0), DelayTime::create(0.2f), TintTo::create(0.8f, 255, 255, 255),
                 DelayTime::create(0.1f))));
        }
    }
    if (CCButton* go = wp::captionButton(this, sel(&ForceListLayer::goToNextCallBack), "GOTO_TITLE",
                                         "20301", "20302", "20303", 12)) {
        // The same condition as for a click on the cell itself in singleScrollClick(); keep the
        // two in step.
        go->setDisable(currentGrade() == 0);
        underCell(button, go, 2, kTagNextButton);
    }
}

void ForceListLayer::singleScrollClick(SingleScrollLayer* strip) {
    const int index = strip->getSelectIndex();
    const int nStages = stageCount();
    if (index < nStages) {
        const ForceInfo& s = ForceData::instance()->stages[static_cast<size_t>(index)];
        if (s.byte1 == 0) return;  // locked
        // The old frame goes down before the new one goes up. Choosing the same stage twice
        // therefore moves its frame from 6 to 0 and back to 6, where the other order would work on
        // the wrong frame.
        if (lastFrame_) lastFrame_->setPositionY(lastFrame_->getPositionY() - 6);
        Node* button = strip->getCurButton(index);
        lastFrame_ = button ? button->getChildByTag(kTagFrame) : nullptr;
        if (lastFrame_) lastFrame_->setPositionY(lastFrame_->getPositionY() + 6);
        selected_ = index;
        // Stage and grade are kept for checkTriggerGuide(), which compares them with the stage's
        // data after the fight to spot a first win.
        selectedStage_ = s.buduiId;
        gradeBefore_ = static_cast<int8_t>(s.stageFlag);
        if (button && attack_ && attackHolder_) {
            attackHolder_->removeFromParentAndCleanup(false);
            // The tag is how attackCallBack() learns which stage to open, since the same button
            // serves them all.
            attack_->setTag(s.buduiId);
            // Under the stage's picture and name, inside the cell's backing.
            attackHolder_->setPosition(0, -50);
            button->addChild(attackHolder_, 6);
        }
        if (button && backing_) {
            backing_->removeFromParentAndCleanup(false);
            // Half of the backing's 80 by 124 points, so it lies centred on the cell, and the
            // order of -1 puts it behind the picture.
            backing_->setPosition(-40, -62);
            button->addChild(backing_, -1);
        }
        const RmsForceInfo* c = chapter();
        const RmsBuduiInfo* info = c ? c->getRmsBuduiInfoById(s.buduiId) : nullptr;
        // Reads like (2/5): the attempts from the chapter's data over the limit in the stage
        // record, with 0 as the limit if there is no record.
        if (attempts_) attempts_->setString(strFormat("(%d/%d)", s.attempts, info ? info->short3 : 0).c_str());
        loadPanel();
        // A tutorial at its first step points at the chosen stage, its
        // attack button under it inside the opening.
        if (NewbieGuideLayer* guide = NewbieGuideLayer::existing())
            for (short g : kStageGuides)
                if (button && guide->checkGuideIndex(g, 1)) {
                    guideOnStage(guide, button);
                    break;
                }
        return;
    }
    const std::vector<const RmsRewardInfo*> rewards = perfectRewards(chapter());
    // With 8 stages, index 9 is reward 1. An index past the last reward falls through to the cell
    // that leads on.
    const int r = index - nStages;
    if (r < static_cast<int>(rewards.size())) {
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(rewards[size_t(r)]->int1);
        openPopup(Popup::Reward, Size(200, 120), nullptr,
                  item ? item->name + "\n" + item->description : std::string(), nullptr, nullptr, false);
        return;
    }
    // Has to stay the last step, since going on closes this window and may free the layer.
    if (currentGrade() != 0) goToNextCallBack(nullptr);
}

// Makes one opening round both the cell and the attack button below it. Say the cell's centre is
// at y 70, so it spans 32 to 108, and the button's centre is at y 20 with a scaled height of 24:
// the bottom drops from 32 to 8, and the opening becomes 100 high with its centre at y 58. If the
// button hangs under another cell, the cell's own box is used.
void ForceListLayer::guideOnStage(NewbieGuideLayer* guide, Node* cell) {
    const Node* parent = cell->getParent();
    const Point centre = parent ? parent->convertToWorldSpace(cell->getPosition()) : cell->getPosition();
    const Size size = cell->getContentSize();
    float bottom = centre.y - size.height / 2;
    float halfWidth = size.width / 2;
    if (attack_ && attackHolder_ && attackHolder_->getParent() == cell) {
        const Point at = cell->convertToWorldSpace(attackHolder_->getPosition());
        // The button's own size knows nothing of its holder's scale, so the scale is applied here
        // to get the size on screen.
        const Size a = attack_->getContentSize() * attackHolder_->getScale();
        bottom = std::min(bottom, at.y - a.height / 2);
        halfWidth = std::max(halfWidth, a.width / 2);
    }
    const float top = centre.y + size.height / 2;
    guide->setGuideIndex(Point(centre.x, (top + bottom) / 2), Size(halfWidth * 2, top - bottom));
}

void ForceListLayer::singleScrollEnd(SingleScrollLayer*) {
    // The reward text is opened without a button, so it is taken away here. The other kinds carry
    // a button and stay.
    if (popupKind_ == Popup::Reward) closePopup();
}

void ForceListLayer::loadPanel() {
    // The old panel goes before the lookup, so a stage without a record leaves no panel rather
    // than that of the previous stage.
    removeChildByTag(kTagPanel, true);
    const RmsForceInfo* c = chapter();
    const RmsBuduiInfo* info = c ? c->getRmsBuduiInfoById(selectedStage_) : nullptr;
    if (!info) return;
    Node* panel = Node::create();
    addChild(panel, 2, kTagPanel);
    wp::addBox(panel, "1019", Size(200, 60), {Point(130, 190), {0.5f, 0.5f}});
    wp::addLabel(panel, info->text4, "Arial", 11, wp::kWhite, {Point(34, 216), {0, 1}, 1}, 190);
    wp::addLabel(panel, CCLocalizedString("WIN_GOT"), "Arial", 12, kCaption, {Point(250, 236), {0, 0.5f}});
    const RmsMartialInfo* m = RmsMartialData::instance()->getRmsMartialInfoByLevel(MainCityData::instance()->level);
    // Values and icons are paired by position and must keep the same order. The first value comes
    // from the player's level and is 0 when that level has no record; the other two belong to the
    // stage.
    const int values[] = {m ? m->int1 : 0, info->int2, info->int1};
    const char* icons[] = {"9103", "9105", "9102"};
    for (int i = 0; i < 3; ++i) {
        wp::addPicture(panel, icons[i], {Point(258 + i * 70, 216), {0.5f, 0.5f}});
        wp::addLabel(panel, strFormat("%d", values[i]), "Arial", 11, wp::kWhite, {Point(270 + i * 70, 216), {0, 0.5f}});
    }
    wp::addBox(panel, "1018", Size(210, 46), {Point(355, 178), {0.5f, 0.5f}});
    wp::addLabel(panel, CCLocalizedString("MAKE_DROP"), "Arial", 11, kCaption, {Point(254, 196), {0, 0.5f}, 1});
    float x = 300;
    for (const RmsTotalDropInfo& d : info->totalDrops) {
        // Drops stand at x 300, 350 and 400; the next would be at 450, past the limit, so at most
        // three are shown. Names are held to 48 points, just under the step of 50, which keeps
        // neighbours apart.
        if (x > 440) break;
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(d.itemId);
        if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", d.itemId, false, -1)) {
            icon->setScale(0.45f);
            icon->setPosition(x, 178);
            panel->addChild(icon, 1);
        }
        if (LabelTTF* name = wp::addLabel(panel, item ? item->name : d.text, "Arial", 9, wp::kWhite,
                                          {Point(x, 160), {0.5f, 0.5f}, 1}))
            fitWidth(name, 48);
        x += 50;
    }
}

void ForceListLayer::loadPhysical() {
    removeChildByTag(kTagStamina, true);
    Node* bar = Node::create();
    addChild(bar, 2, kTagStamina);
    const MainCityData* city = MainCityData::instance();
    wp::addPicture(bar, "1321", {Point(10, 264), {0, 0.5f}});
    wp::addPicture(bar, "9104", {Point(14, 264), {0, 0.5f}, 1});
    wp::addLabel(bar, CCLocalizedString("STRENGTH_TITLE"), "Arial", 14, wp::kWhite, {Point(40, 264), {0, 0.5f}, 1});
    wp::addBox(bar, "1931", Size(200, 12), {Point(100, 264), {0, 0.5f}, 1});
    const float full = 200;
    // Stamina 60 of 120 fills 100 of the 200 points. A value above the maximum, such as 150 of
    // 120, is held at the full 200, while the label below still shows the real numbers. A maximum
    // of 0 would divide by zero and counts as an empty bar, for which no fill is drawn.
    const float part = city->staminaMax > 0 ? std::clamp(float(city->stamina) / city->staminaMax, 0.f, 1.f) : 0;
    if (part > 0) wp::addBox(bar, "1932", Size(full * part, 12), {Point(100, 264), {0, 0.5f}, 2});
    wp::addLabel(bar, strFormat("%d/%d", city->stamina, city->staminaMax), "Arial", 10, wp::kWhite,
                 {Point(200, 264), {0.5f, 0.5f}, 3});
}

void ForceListLayer::attackCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b) return;
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) guide->removeCurGuide();
    // The stage is looked up anew by the button's tag instead of by its place in the list, and a
    // stage no longer there ends the call.
    const ForceInfo* s = ForceData::instance()->getForceInfoByBuduiId(static_cast<int16_t>(b->getTag()));
    if (!s) return;
    selectedStage_ = s->buduiId;
    // Taken again just before the fight, as this is the value a first win is judged against.
    gradeBefore_ = static_cast<int8_t>(s->stageFlag);
    ForceEmbattleLayer::create(1, forceId_, s->buduiId, s->attempts);
}

void ForceListLayer::rewardCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b || b->isDisabled()) return;
    // Disabled at once, so a second tap ends at the test above and sends nothing. After a refusal
    // claimed() rebuilds the strip, and the new button takes its state from the chapter's data.
    b->setDisable(true);
    const int16_t id = forceId_;
    const int16_t index = static_cast<int16_t>(b->getButtonTagVal());
    // Works on copies of the ids, so the request depends on neither the button nor its cell.
    gate_.send([id, index] { GameAction::Instance()->Action3020(id, 0, index); });
}

// Handles both kinds of claim: withKind is true for the task reply and false for a perfect reward.
// The fields have to be read in this order, and r.cut() is asked after the last read so that it
// covers the whole reply.
void ForceListLayer::claimed(ByteArray* msg, bool withKind) {
    ReplyReader r(msg);
    const int code = withKind ? r.i8() : r.u8();
    std::string text = r.text();
    // The gained items; a list cut short makes the reply a refusal.
    std::vector<_MOVE_ITEM_INFO_> items = r.gains(withKind);
    const ReplyResult result = finishResult(code, std::move(text), r.cut());
    if (!result.ok()) {
        wp::toast(result.message);
        // A refused perfect reward can be asked again.
        if (!withKind && strip_) strip_->loadSingleScroll(stageCount() + rewardCount() + 1, kSingleChooseNone, false);
        return;
    }
    if (Sprite* e = getEffectSprite("491005001", 7, 0.15f)) {
        const Size win = Director::instance()->getWinSize();
        e->setPosition(win.width / 2, win.height / 2);
        addChild(e, 100);
    }
    // The extra effect belongs to the task reward; a perfect reward gets the burst and the moving
    // items.
    if (withKind) playRainEffect();
    publicMoveItem(items);
}

void ForceListLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    if (msg->cmd == kGuideReply) {
        // A guide named and not yet begun (the answer to the chapter's end,
        // or to the report that ended a guide played here): its first step
        // waits for a touch on the whole screen, which leads to the equipment.
        const ReplyGate::Heard heard = gate_.hear(msg);
        // The gate is asked before the visibility test, so a reply is also heard while the layer
        // is hidden, though nothing is shown then.
        if (heard == ReplyGate::kNotHeard || !ReplyGate::isShown(this)) return;
        NewbieGuideLayer* guide = NewbieGuideLayer::instance();
        const bool named = guide->checkGuideIndex(kEquipGuide, 0);
        // Two ways lead on: the layer's own answer while leadOn_ is set, or an equipment guide
        // standing at step 0. An own answer without leadOn_ and without that guide stops here.
        if (!(heard == ReplyGate::kOwnAnswer && leadOn_) && !named) return;
        leadOn_ = false;
        // Makes the touch on the guide arrive in touchNewbieGuide() of this layer.
        guide->setDelegate(this);
        guide->setTouchAnyWhere(true);
        guide->setGuideIndex(nullptr);
        return;
    }
    if (msg->cmd != kClaimReply && msg->cmd != kTaskReply) return;
    // A claim reply that does not answer this layer's own request is dropped, so its items are not
    // shown here.
    if (gate_.hear(msg) != ReplyGate::kOwnAnswer) return;
    claimed(msg, msg->cmd == kTaskReply);
}

void ForceListLayer::touchNewbieGuide() {
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) {
        // Cleared first, so the guide no longer calls a layer that is about to close.
        guide->setDelegate(nullptr);
        guide->removeCurGuide();
    }
    // Closing the window may drop the last reference to this layer while its method still runs;
    // the guard holds one until the return.
    RetainGuard<ForceListLayer> keep(this);
    closeForceList(false);
    MainCityScene::openModelByModelId(kHeroesModule);
}

// A stage counts together with its chapter: 1107 in chapter 202 gives module 7, while the same
// stage number under another chapter gives 0, meaning no module.
int16_t ForceListLayer::guideModuleAfter(int16_t forceId, int16_t buduiId) {
    struct Trigger {
        int16_t forceId, buduiId, module;
    };
    static constexpr Trigger kTriggers[] = {{202, 1104, 92}, {202, 1107, 7}, {203, 1205, 13}};
    for (const Trigger& t : kTriggers)
        if (t.forceId == forceId && t.buduiId == buduiId) return t.module;
    return 0;
}

bool ForceListLayer::checkTriggerGuide() {
    // A first win: the stage was open and never won before the fight.
    const ForceInfo* s = ForceData::instance()->getForceInfoByBuduiId(selectedStage_);
    // With 0 remembered and flag 2 now, stage 1104 of chapter 202 passes and module 92 is stored
    // below. A stage already won before the fight, one still unwon and one that is not open all
    // end here.
    if (!s || gradeBefore_ != 0 || s->byte1 != 1 || s->stageFlag == 0) return false;
    const int16_t module = guideModuleAfter(forceId_, selectedStage_);
    if (module == 0) return false;
    gradeBefore_ = static_cast<int8_t>(s->stageFlag);  // once
    MainCityData::instance()->unlockModuleId = module;
    return true;
}

void ForceListLayer::setVisible(bool visible) {
    const bool was = isVisible();
    Layer::setVisible(visible);
    // Reacts to the change from hidden to shown, so setting a visible layer visible again does not
    // start the popups a second time.
    if (visible && !was) showFollowUps();
}

void ForceListLayer::showFollowUps() {
    // An open popup keeps its turn; its own button carries the chain on.
    if (popup_) return;
    BattleData* b = BattleData::instance();
    if (!b->recordText.empty()) {
        const std::string text = b->recordText;
        // The text is emptied before it is shown, so it appears once. The button of this popup
        // calls showFollowUps() again, which then finds no record text and goes on to the rewards.
        b->recordText.clear();
        openPopup(Popup::Record, Size(260, 180), "w_5017", text, "BUTTON_SURE",
                  sel(&ForceListLayer::recordSureCallBack), false);
        return;
    }
    loadOpenForceOrReward(false);
}

// The two later links of the chain. With false it shows the reward text or, without one, a newly
// triggered guide or else the level-up check. With true, called once the reward button was
// pressed, it shows the text about what has opened, if there is one.
void ForceListLayer::loadOpenForceOrReward(bool afterReward) {
    BattleData* b = BattleData::instance();
    if (!afterReward) {
        if (!b->rewardText.empty()) {
            const std::string text = b->rewardText;
            b->rewardText.clear();
            openPopup(Popup::Cleared, Size(280, 220), "w_5016", text, "RECEIVE_REWARDS",
                      sel(&ForceListLayer::awardCallBack), true);
            return;
        }
        // A newly triggered guide takes the place of the level-up check for this round.
        if (checkTriggerGuide()) return;
        MainCityScene::loadLevelUp(MainCityData::instance()->level, MainCityData::instance()->vipLevel);
        return;
    }
    if (!b->openForceText.empty()) {
        const std::string text = b->openForceText;
        b->openForceText.clear();
        if (CCModalLayer* p = openPopup(Popup::GoOn, Size(280, 220), "w_5017", text, "UIBUTTON_LETTER_2",
                                        sel(&ForceListLayer::goonCallBack), true)) {
            const Size win = Director::instance()->getWinSize();
            if (CCButton* close = wp::textButton(this, sel(&ForceListLayer::closePopupCallBack), "", "6020", "6020")) {
                // The popup is 280 by 220, so its top right corner lies 140 and 110 from the
                // middle, and the cross sits 12 points inside both edges. It closes the popup and
                // leaves the chapter open, unlike the main button.
                close->setPosition(win.width / 2 + 128, win.height / 2 + 98);
                p->addChild(close, 10, kTagPopupClose);
            }
        }
    }
}

CCModalLayer* ForceListLayer::openPopup(Popup kind, const Size& size, const char* title, const std::string& text,
                                        const char* buttonKey, ObjectSelector selector, bool dark) {
    // At most one popup is open at a time, and popup_ and popupKind_ describe that one.
    closePopup();
    auto* popup = new CCModalLayer(Rect(0, 0, 0, 0));
    popup->show(false);
    if (!popup->getParent()) return nullptr;  // no running scene
    popup_ = popup;
    // The layer's own reference keeps popup_ valid even if the popup leaves the scene by itself;
    // closePopup() gives it back.
    popup_->retain();
    popupKind_ = kind;
    const Size win = Director::instance()->getWinSize();
    const Point mid(win.width / 2, win.height / 2);
    if (dark) {
        if (LayerColor* shade = LayerColor::create(ccColor4B{0, 0, 0, 160})) popup->addChild(shade, 0);
    }
    wp::addBox(popup, kind == Popup::Reward ? "6022" : "1006", size, {mid, {0.5f, 0.5f}, 1});
    if (title) wp::addPicture(popup, title, {Point(mid.x, mid.y + size.height / 2 - 16), {0.5f, 0.5f}, 2});
    if (kind == Popup::Cleared) wp::addPicture(popup, "542026", {Point(mid.x, mid.y + 30), {0.5f, 0.5f}, 2});
    if (kind == Popup::GoOn) wp::addPicture(popup, "549004", {Point(mid.x, mid.y + 30), {0.5f, 0.5f}, 2});
    // The text wraps at 180 points in the record popup and elsewhere at the width less 30, so 170
    // for a reward and 250 for the two large ones.
    wp::addLabel(popup, text, "Arial", 12, kind == Popup::Reward ? wp::kBlack : wp::kWhite,
                 {Point(mid.x, mid.y - 10), {0.5f, 0.5f}, 3}, kind == Popup::Record ? 180 : size.width - 30,
                 gl::TextHAlign::Center);
    if (buttonKey) {
        // Served before the stage strip, which a chapter reply may rebuild
        // (and register anew) while the popup is open.
        if (CCButton* b = wp::captionButton(this, selector, buttonKey, kind == Popup::Record ? "20311" : "20301",
                                            kind == Popup::Record ? "20312" : "20302", nullptr, 16,
                                            CCModalLayer::kTouchPriority - 1)) {
            b->setPosition(mid.x, mid.y - size.height / 2 + 26);
            popup->addChild(b, 4, kTagPopupButton);
        }
    }
    return popup;
}

// The members are cleared before the popup is dismissed, so a call that comes back in meanwhile
// finds nothing to close and the reference is released once. With no popup open this does nothing,
// so callers need not check.
void ForceListLayer::closePopup() {
    CCModalLayer* p = popup_;
    popup_ = nullptr;
    popupKind_ = Popup::None;
    if (!p) return;
    p->dimiss(0.1f);
    p->release();
}

void ForceListLayer::closePopupCallBack(Object*) { closePopup(); }

void ForceListLayer::recordSureCallBack(Object*) {
    // Has to come first: showFollowUps() returns at once while popup_ is set.
    closePopup();
    showFollowUps();
}

void ForceListLayer::awardCallBack(Object*) {
    closePopup();
    const RmsForceInfo* c = chapter();
    // A copy, because the claim below is sent 0.2 seconds later and should not depend on the
    // record. A chapter without a task sends no claim.
    const std::string task = c ? c->text5 : std::string();
    if (Sprite* e = getEffectSprite("491005001", 7, 0.15f)) {
        const Size win = Director::instance()->getWinSize();
        e->setPosition(win.width / 2, win.height / 2);
        addChild(e, 100);
    }
    if (!task.empty()) {
        // The claim goes out a moment later, after the effect began.
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this, task] {
                                        gate_.send([&task] { GameAction::Instance()->Action1019(task.c_str()); });
                                    })));
    }
    // Goes on at once, without waiting for the claim's answer, so the next popup may already be
    // open when the items arrive.
    loadOpenForceOrReward(true);
}

void ForceListLayer::goonCallBack(Object*) {
    closePopup();
    const RmsForceInfo* c = chapter();
    // A chapter with a successor leads on to the next group; otherwise the player returns to the
    // directory.
    if (c && c->short1 > 0) {
        goToNextCallBack(nullptr);
        return;
    }
    closeForceList(true);
}

void ForceListLayer::goToNextCallBack(Object*) {
    // Worked out before the window closes, because closing may free this layer. After that the
    // method uses the local value and no member.
    const int16_t next = nextChapterOfGroup();
    if (next <= 0) return;
    closeForceList(false);
    auto* w = new ForceListModel();
    w->init();
    w->setCurForceId(next);
}

void ForceListLayer::backCallBack(Object*) { closeForceList(true); }

// Closes the window this layer sits in and, if asked, opens the directory. Callers should treat
// the layer as gone afterwards or hold a reference, as touchNewbieGuide() does.
void ForceListLayer::closeForceList(bool toDirectory) {
    closePopup();
    // Climbs to the nearest enclosing window and closes that one. The loop must stop right there,
    // since n and this layer may no longer exist after the call.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<TabModelLayer*>(n)) {
            w->closeModalLayer(!toDirectory, false);
            break;
        }
    }
    // Opened after the old window has closed, and without using any member of this layer.
    if (toDirectory) ForceDirectoryModel::open();
}
