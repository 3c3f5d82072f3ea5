/*
 * Runs a window whose two tabs share one content layer: a tab switch tells that layer its mode and
 * shows or hides the gold line. The same switch starts the newbie guides waiting in
 * pendingGuideId, an id shared through MainCityData with the content layer. A guide's id is put
 * there first, and whoever shows or finishes the guide sets it back to -1.
 */
#include "game/GameUI/EquipModel/EquipModel.h"

#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "game/GameUI/EquipModel/EquipUpLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr int kTabGems = 1;
constexpr short kGuideStrengthen = 1100;
constexpr short kGuideGems = 1170;
constexpr short kGuideClose = 130;

}  // namespace

bool EquipModel::init() {
    goldHolder_ = nullptr;
    goldLabel_ = nullptr;
    initWindow({.buttonModuleId = 0, .help = true, .panel = false}, {"STRENGTITLE", "GEM_MOUNTING"}, {7, 32});
    const float w = Director::instance()->getWinSize().width;
    wp::addBox(this, "1010", Size(w - 4, 210), {.at = Point(w / 2, 107), .z = -1});
    return true;
}

EquipUpLayer* EquipModel::getEquipUpLayer() const {
    // Either tab may have been opened first, so both are asked; a tab without content gives null
    // and is passed over.
    for (int tab = 0; tab < 2; ++tab)
        if (auto* layer = dynamic_cast<EquipUpLayer*>(tabLayer(tab))) return layer;
    return nullptr;
}

void EquipModel::tabMenuClick() {
    // The base call goes first because the content layer is looked up right after it.
    LazyTabWindow::tabMenuClick();
    EquipUpLayer* content = getEquipUpLayer();
    if (!goldHolder_) {
        goldHolder_ = Layer::create();
        addChild(goldHolder_, 1);
    }
    MainCityData* city = MainCityData::instance();
    const bool gems = getCurTab() == kTabGems;
    goldHolder_->setVisible(!gems);
    if (content) content->setIsMounted(gems);
    // Opening the gem tab completes the gem guide. Clearing the id here also keeps the branch
    // below, which points at this tab's button, from running.
    if (gems && city->pendingGuideId == kGuideGems) {
        NewbieGuideLayer::freeInstance();
        city->pendingGuideId = -1;
    }
    if (city->pendingGuideId == kGuideStrengthen) {
        NewbieGuideLayer* guide = NewbieGuideLayer::instance();
        guide->setNoveiceGuideId(kGuideStrengthen);
        guide->resetSmallStep();
        guide->setSmallStep(1);
        guide->setDelegate(this);
        guide->setTouchAnyWhere(true);
        guide->setGuideIndex(nullptr);
        city->pendingGuideId = -1;
    } else if (city->pendingGuideId == kGuideGems) {
        SingleScrollLayer* strip = getTabSingleScroll();
        if (Node* button = strip ? strip->getCurButton(kTabGems) : nullptr) {
            strip->stopAllActions();
            NewbieGuideLayer* guide = NewbieGuideLayer::instance();
            guide->setNoveiceGuideId(kGuideGems);
            guide->resetSmallStep();
            guide->setSmallStep(1);
            guide->setHandFlipY(true);
            guide->setFaceToLeft(true);
            guide->setGuideIndex(strip->getShowRect().origin + button->getPosition(), button->getContentSize());
        }
    }
}

void EquipModel::touchNewbieGuide() {
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) guide->removeCurGuide();
    // The tab switch cleared the id when it showed the first hint. Setting it again lets
    // EquipUpLayer's showCard choose a filled slot and loadEquipInfo point at the strengthen
    // button.
    MainCityData::instance()->pendingGuideId = kGuideStrengthen;
    GameAction::Instance()->ActionRequest(EquipUpLayer::kReplyCards);
}

void EquipModel::closeCallBack(Object* sender) {
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    if (guide) guide->removeCurGuide();
    if (guide && guide->checkGuideIndex(kGuideClose, 2)) return;
    LazyTabWindow::closeCallBack(sender);
}

void EquipModel::changeEquieGold(int gold) {
    // Gold can arrive before a tab switch has made the holder, so it is made here too, with the
    // visibility the current tab needs.
    if (!goldHolder_) {
        goldHolder_ = Layer::create();
        addChild(goldHolder_, 1);
        goldHolder_->setVisible(getCurTab() != kTabGems);
    }
    if (!goldLabel_) {
        wp::addPicture(goldHolder_, "9102", {.at = Point(300, 302), .anchor = Point(0, 0.5f)});
        wp::addBox(goldHolder_, "3003", Size(60, 24), {.at = Point(330, 302), .anchor = Point(0, 0.5f)});
        goldLabel_ = wp::addShadowLabel(goldHolder_, "", "Arial", 14, wp::kWhite, wp::kBlack,
                                        {.at = Point(360, 302), .anchor = Point(0, 0), .z = 1});
    }
    if (goldLabel_) goldLabel_->setString(getValueMaxUnit(gold, 2).c_str());
}

// Both tabs show the one content layer.
Node* makeEquipUpTab(TabModelLayer* window, int) {
    // The first tab finds no layer and creates it; the second gets that same one, with its cards
    // and selection.
    if (auto* equip = dynamic_cast<EquipModel*>(window))
        if (EquipUpLayer* shared = equip->getEquipUpLayer()) return shared;
    return EquipUpLayer::create();
}
