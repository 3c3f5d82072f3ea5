/*
 * Shows the arena ranking as a popup and fills it from the server's answer. init makes a modal
 * layer, shows it and hangs this layer into it, then builds the box, the column titles and an
 * empty list. Entering the screen requests command 6003, and the matching reply makes loadRankList
 * copy ArenaRankData into the rows. Titles and rows share the same column positions, which line up
 * because the title bar and the list are equally wide and both centred.
 */
#include "game/GameUI/ArenaModel/HeroRankLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/DecoratedBox.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ArenaRankData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

HeroRankLayer* HeroRankLayer::create() {
    auto* layer = new HeroRankLayer();
    if (!layer->init()) {
        // init fails only before the modal has taken the layer as a child, so no parent is left
        // holding the deleted object.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HeroRankLayer::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    const Size win = Director::instance()->getWinSize();
    modal_ = new CCModalLayer(Rect(0, 0, win.width, win.height));
    modal_->setTouchEnabled(true);
    modal_->show(false);
    // The modal now holds the layer as its child, which keeps it alive once the autorelease from
    // create takes effect.
    modal_->addChild(this);
    if (LayerColor* dim = LayerColor::create({0, 0, 0, 120}, win.width, win.height)) addChild(dim, -1);
    addBox(this, "1006", Size(350, win.height - 20), {Point(win.width / 2, win.height / 2)});
    if (CCButton* close = captionButton(this, sel(&HeroRankLayer::closeBtnCallBack), nullptr, "20201", "20202",
                                        nullptr, 16, kTouchPriority)) {
        close->setPosition((win.width + 350) / 2 - 8, win.height - close->getContentSize().height / 2 - 8);
        addChild(close, 101);
    }
    Sprite* title = addPicture(this, "w_2102", {Point(win.width / 2, win.height - 8), {0.5f, 1}, 100});
    const float titleHeight = title ? title->getContentSize().height : 0;
    Node* bar = Node::create();
    bar->setContentSize(Size(kPanelWidth, 40));
    bar->setAnchorPoint(Point(0.5f, 1));
    bar->setPosition(win.width / 2, win.height - 8 - titleHeight);
    addBox(bar, "1008", Size(kPanelWidth, 40), {Point(kPanelWidth / 2, 20)});
    const struct {
        const char* key;
        float x;
    } columns[] = {{"MY_RANK", kRankX}, {"PLAYER_LETTER", kNameX}, {"LEVEL", kLevelX}, {"FIGHT_STRENGTH", kStrengthX}};
    for (const auto& c : columns)
        addShadowLabel(bar, CCLocalizedString(c.key), "STLiti", 18, {255, 255, 0}, kBlack, {Point(c.x, 20)});
    addChild(bar, 1);
    // Never negative, even on a very low screen. With a screen 320 high and a title of 30, the
    // list is 225 high and its top stands at 250, so it ends 25 above the screen's lower edge.
    const float listHeight = std::max(0.0f, win.height - titleHeight - 40 - 25);
    if (CCMyListView* list = CCMyListView::create(nullptr, Size(kPanelWidth, listHeight), 10, nullptr)) {
        list->setAnchorPoint(Point(0.5f, 1));
        list->setPosition(win.width / 2, listHeight + 25);
        // Same priority as this layer, which claims every touch in ccTouchBegan; with a larger
        // number the list would be asked too late to scroll.
        list->setTouchPriority(kTouchPriority);
        addChild(list, 1, kTagList);
    }
    return true;
}

CCMyListView* HeroRankLayer::getList() const { return dynamic_cast<CCMyListView*>(getChildByTag(kTagList)); }

void HeroRankLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->Action6003(0, 10); });
}

void HeroRankLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void HeroRankLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void HeroRankLayer::cmdHandle(ByteArray* reply) {
    // The gate hears every reply first, whatever its command; only an accepted 6003 fills the
    // list.
    if (gate_.hear(reply) && reply->cmd == 6003) loadRankList();
}

void HeroRankLayer::closeBtnCallBack(Object*) {
    // Dismissing the modal is enough, as this layer is its child.
    if (modal_) modal_->dimiss(0.1f);
}

void HeroRankLayer::loadRankList() {
    CCMyListView* list = getList();
    if (!list) return;
    const ArenaRankData* ranks = ArenaRankData::instance();
    const Size cell = list->getSizeOfCell();
    // The count comes apart from the entries, so it is held to their number: 12 announced with 10
    // present gives 10 rows, and a negative count gives none.
    const int n = std::clamp<int>(ranks->count, 0, static_cast<int>(ranks->ranks.size()));
    for (int i = 0; i < n; ++i) {
        const ArenaRankInfo& r = ranks->ranks[static_cast<size_t>(i)];
        CCListViewCell* row = list->getCellAtIndex(static_cast<unsigned>(i));
        if (row) {
            // A row from an earlier load is emptied and used again, so a repeated reply does not
            // append the same ranks twice.
            row->removeAllChildren();
        } else {
            row = new CCMyListViewCell();
            row->init();
            row->setContentSize(cell);
            list->addCell(row);
        }
        const float y = cell.height / 2;
        addLabel(row, strFormat("%d", r.int1), "Arial", 14, kBlack, {Point(kRankX, y)});
        addLabel(row, r.name, "Arial", 14, kBlack, {Point(kNameX, y)});
        addLabel(row, strFormat("%d", r.short2), "Arial", 14, kBlack, {Point(kLevelX, y)});
        addLabel(row, strFormat("%d", r.int3), "Arial", 14, kBlack, {Point(kStrengthX, y)});
        if (DecoratedBox* line = DecoratedBox::decoratedBoxWithFile(FIT_STR("7031", "png").c_str(), 3, cell.width)) {
            line->setAnchorPoint(Point(0, 0));
            // The strip is made 3 wide and as long as the cell is wide, then turned about its
            // corner to lie along the row's lower edge.
            line->setRotation(90);
            row->addChild(line);
        }
    }
    list->redrawList();
}
