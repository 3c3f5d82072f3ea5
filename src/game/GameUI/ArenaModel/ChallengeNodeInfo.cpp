/*
 * Builds one opponent row for the arena list and keeps its labels in step with the values set on
 * it. createNodeWithInfo runs initWithInfo, which creates the children in init and then passes
 * each value through its setter. The setters find their label by tag under content_, so before
 * init has run they change nothing on screen. Touches go to the challenge button alone, and its
 * press calls the target's selector with the row itself.
 */
#include "game/GameUI/ArenaModel/ChallengeNodeInfo.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"

using namespace engine;
using namespace window_parts;

namespace {

// content_ keeps this size; resizing the cell only moves it. A cell of 250 x 70 puts the middle of
// content_ at (125, 35).
constexpr Size kRowSize{230, 60};

}  // namespace

ChallengeNodeInfo* ChallengeNodeInfo::createNodeWithInfo(Object* target, ObjectSelector selector,
                                                         const std::string& headFile, const std::string& name,
                                                         int rank, int level, int strength) {
    auto* row = new ChallengeNodeInfo();
    if (!row->initWithInfo(target, selector, headFile, name, rank, level, strength)) {
        delete row;
        return nullptr;
    }
    // The caller gets an autoreleased row and must add or retain it to keep it.
    row->autorelease();
    return row;
}

bool ChallengeNodeInfo::init() {
    if (!CCListViewCell::init()) return false;
    content_ = Node::create();
    content_->setContentSize(kRowSize);
    content_->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(content_);
    addBox(content_, "3005", kRowSize, {Point(kRowSize.width / 2, kRowSize.height / 2)});
    // The frame is added even when the slot picture is missing, since setHeadId looks it up by
    // tag; its size is then zero and the head is centred on its corner.
    Node* frame = Node::create();
    if (Sprite* slot = picture("20101")) {
        frame->setContentSize(slot->getContentSize());
        slot->setPosition(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
        frame->addChild(slot);
    }
    frame->setAnchorPoint(Point(0, 0));
    frame->setPosition(4, 4);
    content_->addChild(frame, 0, kTagHead);
    const struct {
        const char* key;
        float y;
        int tag;
    } rows[] = {{"FIGHT_STRENGTH", kStrengthY, kTagStrength}, {"MY_RANK", kRankY, kTagRank}, {"PLAYER_NAME", kNameY, kTagName}};
    for (const auto& r : rows) {
        addLabel(content_, strFormat("%s:", CCLocalizedString(r.key)), "Arial", 10, kBlack,
                 {Point(kCaptionX, r.y), {0, 0}});
        // The caption text only fills the value label until a setter replaces it; the tag is what
        // the setters search for.
        addLabel(content_, CCLocalizedString(r.key), "Arial", 10, kBlack, {Point(kValueX, r.y), {0, 0}, 0, r.tag});
    }
    addLabel(content_, strFormat("LV%d", 100), "Arial", 10, kBlack, {Point(kLevelRight, kNameY), {0, 0}, 0, kTagLevel});
    if (CCButton* b = captionButton(this, sel(&ChallengeNodeInfo::btnOfChallengeCallBack), "CHALLENGE", "20305",
                                    "20306")) {
        b->setPosition(kRowSize.width - b->getContentSize().width / 2 - 4, 16);
        content_->addChild(b, 1, kTagChallenge);
    }
    setContentSize(kRowSize);
    return true;
}

bool ChallengeNodeInfo::initWithInfo(Object* target, ObjectSelector selector, const std::string& headFile,
                                     const std::string& name, int rank, int level, int strength) {
    if (!init()) return false;
    // Kept as a bare pointer without a retain, so the target has to outlive the row or be cleared
    // with setTarget.
    target_ = target;
    selector_ = selector;
    setHeadId(headFile);
    setPlayerName(name);
    setRank(rank);
    setLevel(level);
    setSwordValue(strength);
    return true;
}

void ChallengeNodeInfo::setContentSize(const Size& size) {
    CCListViewCell::setContentSize(size);
    if (content_) content_->setPosition(size.width / 2, size.height / 2);
}

void ChallengeNodeInfo::setHeadId(const std::string& file) {
    Node* frame = content_ ? content_->getChildByTag(kTagHead) : nullptr;
    if (!frame) return;
    Sprite* head = getCCSprite(file.c_str(), nullptr);
    if (!head) return;
    const Size s = frame->getContentSize();
    head->setPosition(s.width / 2, s.height / 2);
    frame->addChild(head, 1, 1);
}

// Works from the label's current size, so it must run after setString. A 40 x 12 label placed at
// (100, 20) gets its middle at (120, 26), which leaves its lower left corner at (100, 20).
void ChallengeNodeInfo::place(int tag, float x, float y) {
    Node* label = content_ ? content_->getChildByTag(tag) : nullptr;
    if (!label) return;
    const Size s = label->getContentSize();
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setPosition(x + s.width / 2, y + s.height / 2);
}

void ChallengeNodeInfo::setPlayerName(const std::string& text) {
    name_ = text;
    // An empty name is stored, but the label keeps its former text.
    if (text.empty()) return;
    if (auto* label = dynamic_cast<LabelTTF*>(content_ ? content_->getChildByTag(kTagName) : nullptr))
        label->setString(text.c_str());
    placeNameAndLevel();
}

void ChallengeNodeInfo::setRank(int n) {
    rank_ = n;
    if (auto* label = dynamic_cast<LabelTTF*>(content_ ? content_->getChildByTag(kTagRank) : nullptr))
        label->setString(strFormat("%d", n).c_str());
    place(kTagRank, kValueX, kRankY);
}

void ChallengeNodeInfo::setLevel(int n) {
    level_ = n;
    if (auto* label = dynamic_cast<LabelTTF*>(content_ ? content_->getChildByTag(kTagLevel) : nullptr))
        label->setString(strFormat("LV%d", n).c_str());
    placeNameAndLevel();
}

// Called by the setters of both name and level, because a change in either width moves the split
// between them. With a level 30 wide, the level starts at 196 and the name has 126 - 30 - 6 = 90
// left; a name 120 wide then needs scale 0.75 and gets its middle at 100 + 120 * 0.75 / 2 = 145.
void ChallengeNodeInfo::placeNameAndLevel() {
    Node* level = content_ ? content_->getChildByTag(kTagLevel) : nullptr;
    Node* name = content_ ? content_->getChildByTag(kTagName) : nullptr;
    float room = kLevelRight - kValueX;
    if (level) {
        const float w = level->getContentSize().width;
        place(kTagLevel, kLevelRight - w, kNameY);
        room -= w + 6;
    }
    if (!name) return;
    // Undoes the shrink for an earlier, longer name before the width is fitted again.
    name->setScale(1);
    place(kTagName, kValueX, kNameY);
    const Size s = name->getContentSize();
    shrinkToWidth(name, room);
    // Shrunk around its middle: its left end stays at the value column.
    name->setPosition(kValueX + s.width * name->getScaleX() / 2, kNameY + s.height / 2);
}

void ChallengeNodeInfo::setSwordValue(int n) {
    strength_ = n;
    if (auto* label = dynamic_cast<LabelTTF*>(content_ ? content_->getChildByTag(kTagStrength) : nullptr))
        label->setString(strFormat("%d", n).c_str());
    place(kTagStrength, kValueX, kStrengthY);
}

void ChallengeNodeInfo::btnOfChallengeCallBack(Object*) {
    // The row is passed instead of the button, so the target can read the opponent's rank and name
    // from it.
    if (target_ && selector_) (target_->*selector_)(this);
}

Node* ChallengeNodeInfo::button() const { return content_ ? content_->getChildByTag(kTagChallenge) : nullptr; }

void ChallengeNodeInfo::onEnter() {
    setTouchEnabled(true);
    CCListViewCell::onEnter();
}

void ChallengeNodeInfo::onExit() { CCListViewCell::onExit(); }

void ChallengeNodeInfo::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// The row claims a touch only when the button takes it; a touch elsewhere on the row stays free
// for other delegates.
bool ChallengeNodeInfo::ccTouchBegan(Touch* touch, Event* event) {
    auto* b = dynamic_cast<CCButton*>(button());
    return b && b->ccTouchBegan(touch, event);
}

void ChallengeNodeInfo::ccTouchMoved(Touch* touch, Event* event) {
    if (auto* b = dynamic_cast<CCButton*>(button())) b->ccTouchMoved(touch, event);
}

void ChallengeNodeInfo::ccTouchEnded(Touch* touch, Event* event) {
    if (auto* b = dynamic_cast<CCButton*>(button())) b->ccTouchEnded(touch, event);
}

void ChallengeNodeInfo::ccTouchCancelled(Touch* touch, Event* event) {
    if (auto* b = dynamic_cast<CCButton*>(button())) b->ccTouchCancelled(touch, event);
}
