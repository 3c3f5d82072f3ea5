/*
 * Lists the collection groups of one spectrum type on the left and details the selected one on the
 * right. Showing the tab sends a request through the gate; the matching reply makes loadLeft
 * rebuild the rows from HeroesMapData, and the selection then runs through tableCellTouched into
 * loadRight. The details button opens a GroupLayer for the row. Groups are not stored here: a row
 * number is looked up in the shared data at each use, so it has meaning only against the current
 * reply. The spectrum type must be set before the tab is shown.
 */
#include "game/GameUI/HeroesMapModel/GroupListLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCListView.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroesMapModel/GroupLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/HeroesMapData.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

const Size kList(200, 270);
const Size kPanel(260, 260);
constexpr float kVisibleRows = 4;
constexpr int kQuality = 4;
constexpr ccColor3B kGrey{140, 140, 140};

// The group at a row of the current reply, or null.
const HeroesMapInfo* groupAt(int row) {
    // A row of -1 or one past the end gives null. The pointer leads into the shared vector, so use
    // it at once and do not keep it across a reply.
    const std::vector<HeroesMapInfo>& maps = HeroesMapData::instance()->maps;
    return row >= 0 && row < static_cast<int>(maps.size()) ? &maps[static_cast<size_t>(row)] : nullptr;
}

std::string count(const HeroesMapInfo& group, const RmsHeroesMapInfo* def) {
    // With 3 ids held and 5 members defined the text gets 3 and 5; without a definition the total
    // is 0.
    return strFormatChecked(CCLocalizedString("VALUE_OF_NUM"), static_cast<int>(group.itemIds.size()),
                            def ? static_cast<int>(def->members().size()) : 0);
}

}  // namespace

GroupListLayer::~GroupListLayer() {
    // Balances the retain in initLeft.
    if (frame_) frame_->release();
}

bool GroupListLayer::init() {
    if (!Layer::init()) return false;
    const float w = Director::instance()->getWinSize().width;
    wp::addBox(this, "1010", Size(w - 2, 280), {.at = Point(w / 2, 142), .z = -1});
    initRight();
    initLeft();
    return true;
}

void GroupListLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void GroupListLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void GroupListLayer::tabShown(TabModelLayer*, int) {
    // The type is sent here and compared again in cmdHandle, so changing it between the two makes
    // the reply be ignored.
    gate_.send([this] { GameAction::Instance()->Action1410(static_cast<uint8_t>(spectrumType_)); });
}

void GroupListLayer::initLeft() {
    list_ = CCMyListView::create(nullptr, kList, kVisibleRows, nullptr);
    if (!list_) return;
    list_->setDisplayBox(Rect(10, 10, 190, 255));
    list_->setTargetOftableCellTouchedTarget(this);
    list_->setSelectorOftableCellTouchedTarget(sel(&GroupListLayer::tableCellTouched));
    list_->setPosition(0, 0);
    addChild(list_, 1);
    frame_ = NineSliceSprite::create(FIT_STR("24012", "png"), list_->getSizeOfCell());
    // The frame moves from cell to cell and at times has no parent, so it needs a reference of its
    // own to outlive removeFromParent.
    if (frame_) frame_->retain();
}

void GroupListLayer::initRight() {
    const float w = Director::instance()->getWinSize().width;
    wp::addBox(this, "1009", kPanel, {.at = Point(w - 10, 10), .anchor = Point(1, 0)});
    panel_ = Node::create();
    panel_->setContentSize(kPanel);
    // Anchored at its lower right corner, the panel spans x from w - 270 to w - 10, while its
    // children are placed from its lower left corner in a 260 by 260 space.
    panel_->setAnchorPoint(Point(1, 0));
    panel_->setPosition(w - 10, 10);
    addChild(panel_, 1);
}

void GroupListLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void GroupListLayer::cmdHandle(ByteArray* reply) {
    // The command is tested first, so the gate never hears a reply to some other command.
    if (!reply || reply->cmd != kReply || !gate_.hear(reply)) return;
    // The shared data holds one type at a time; if it is not this tab's, the rows on show are left
    // as they are.
    if (static_cast<uint16_t>(HeroesMapData::instance()->mapType) != spectrumType_) return;
    loadLeft();
}

void GroupListLayer::loadLeft() {
    if (!list_) return;
    // The frame is a child of the selected cell, so it is taken out before the cells go and put
    // back by tableCellTouched.
    if (frame_) frame_->removeFromParent();
    list_->removeAllCell();
    const Size cs = list_->getSizeOfCell();
    const std::vector<HeroesMapInfo>& maps = HeroesMapData::instance()->maps;
    for (const HeroesMapInfo& group : maps) {
        auto* cell = new CCMyListViewCell();  // the list's reference
        cell->init();
        cell->setContentSize(cs);
        wp::addBox(cell, "24011", Size(cs.width - 6, cs.height - 6), {.at = Point(cs.width / 2, cs.height / 2)});
        const RmsHeroesMapInfo* def = group.mapInfo();
        if (def) {
            Sprite* icon = spectrumType_ == 1 ? getHeadCCSprite(def->icon().c_str(), 0, false, kQuality, 0)
                                              : getShopCCSprite(def->icon().c_str(), 0, false, kQuality);
            if (icon) {
                icon->setPosition(36, cs.height / 2);
                cell->addChild(icon, 1);
            }
            wp::addLabel(cell, def->name(), "Arial", 12, wp::kBlack,
                         {.at = Point(68, cs.height / 2), .anchor = Point(0, 0.5f), .z = 1}, 68);
        }
        const Point countAt(cs.width - 3 - 24, cs.height / 2);
        wp::addLabel(cell, count(group, def), "Arial", 12, wp::kBlack, {.at = countAt, .z = 1});
        // The member list must not be empty, or a group with 0 of 0 would count as complete. At 5
        // of 5 the picture and caption share the count's position with higher z values, so they
        // cover it.
        if (def && !def->members().empty() && group.itemIds.size() >= def->members().size()) {
            wp::addPicture(cell, "8070", {.at = countAt, .z = 2});
            wp::addLabel(cell, CCLocalizedString("MISSTION_COMPLETE"), "STLiti", 12, wp::kWhite, {.at = countAt, .z = 3});
        }
        // A cell the list does not take still carries the reference from new, which must be given
        // up here.
        if (!list_->addCell(cell)) cell->release();
    }
    list_->redrawList();
    // The selection outlives a reload unless the list has become too short: row 5 of a list now 4
    // long falls back to 0. When no cell is found there, loadRight(-1) empties the panel.
    if (selected_ >= static_cast<int>(maps.size())) selected_ = 0;
    if (CCListViewCell* cell = list_->getCellAtIndex(static_cast<unsigned>(selected_))) tableCellTouched(cell);
    else loadRight(-1);
}

void GroupListLayer::tableCellTouched(Object* sender) {
    auto* cell = dynamic_cast<CCListViewCell*>(sender);
    if (!cell || !list_) return;
    // The row is found by comparing cell pointers. If the cell is not in the list, -1 goes on to
    // loadRight, which clears the panel.
    int row = -1;
    for (unsigned i = 0; i < list_->getCellCount(); ++i)
        if (list_->getCellAtIndex(i) == cell) row = static_cast<int>(i);
    if (frame_ && frame_->getParent() != cell) {
        frame_->removeFromParent();
        const Size cs = cell->getContentSize();
        frame_->setPosition(cs.width / 2, cs.height / 2);
        cell->addChild(frame_, 5);
    }
    loadRight(row);
}

void GroupListLayer::loadRight(int row) {
    if (!panel_) return;
    // Clearing comes before the row check, so an invalid row leaves an empty panel and keeps the
    // old selected_.
    panel_->removeAllChildren();
    const HeroesMapInfo* group = groupAt(row);
    if (!group) return;
    selected_ = row;
    const RmsHeroesMapInfo* def = group->mapInfo();
    if (def) wp::addLabel(panel_, def->name(), "Arial", 18, wp::kBlack, {.at = Point(130, 240)});
    wp::addLabel(panel_, count(*group, def), "Arial", 18, wp::kBrown, {.at = Point(230, 240)});
    float y = 220;
    int g = 1;
    // A goal's line narrows to end inside the panel.
    const float lineRoom = panel_->getContentSize().width - 50 - 4;
    // A goal without a definition uses up neither a number nor a line. If the second of three
    // lacks one, the first is number 1 at y = 220 and the third is number 2 at y = 180.
    for (const EffectOfMapInfo& goal : group->effects) {
        const RmsMapEffectInfo* effect = goal.effect();
        if (!effect) continue;  // a goal needs its definition
        const std::string line =
            strFormatChecked(CCLocalizedString(goal.byte1 == 1 ? "GOAL_AND_EFFECT_OF_HEROES_MAP_1"
                                                               : "GOAL_AND_EFFECT_OF_HEROES_MAP_2"),
                             g, effect->membersNeeded(), g, effect->bonus());
        // A byte1 of 1 selects the first text and draws it as black rich text; other values get
        // the second text as a plain grey label.
        if (goal.byte1 == 1) {
            if (CCLabelExtHTML* rich = CCLabelExtHTML::create(line, "Arial", 14, wp::kBlack)) {
                rich->setAnchorPoint(Point(0, 1));
                rich->setPosition(50, y);
                // The room is 260 - 50 - 4 = 206, measured from the line's left edge at 50.
                shrinkToWidth(rich, lineRoom);
                panel_->addChild(rich);
            }
        } else {
            shrinkToWidth(wp::addLabel(panel_, line, "Arial", 14, kGrey, {.at = Point(50, y), .anchor = Point(0, 1)}),
                          lineRoom);
        }
        y -= 40;
        ++g;
    }
    if (def)
        wp::addLabel(panel_, def->description(), "Arial", 12, wp::kBlack, {.at = Point(20, 90), .anchor = Point(0, 1)},
                     200);
    // The row travels as the button's tag, from which btnEnterCallBack finds the group again.
    if (CCButton* details = wp::tagged(wp::captionButton(this, sel(&GroupListLayer::btnEnterCallBack), "DETAILS"), row)) {
        details->setPosition(130, 30);
        panel_->addChild(details, 1);
    }
}

void GroupListLayer::btnEnterCallBack(Object* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    const HeroesMapInfo* group = button ? groupAt(button->getTag()) : nullptr;
    // The new layer copies the group and opens its own window, so the result need not be kept and
    // a later reply cannot change what it shows.
    if (group) GroupLayer::create(*group);
}

// The collections' two tabs: heroes and equipment.
Node* makeGroupListTab(TabModelLayer*, int tab) {
    GroupListLayer* layer = GroupListLayer::create();
    if (!layer) return nullptr;
    // Tabs count from 0 and types from 1, so tab 0 asks for type 1 and tab 1 for type 2.
    layer->setSpectrumType(static_cast<uint16_t>(tab + 1));
    layer->setTag(tab);
    return layer;
}
