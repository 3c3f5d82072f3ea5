/*
 * Shows the stored heroes and souls in one grid and acts on the chosen one according to
 * heroOpType_: plain storage, placing a hero in a formation, replacing one or choosing one for a
 * breakthrough. Grid positions count the heroes first and then the souls, and selected_ uses the
 * same numbering for the popup's title, card, text and buttons. A click stores selected_ and opens
 * the popup, whose buttons send a request, some after a confirmation. cmdHandle then reloads the
 * list or closes the popup and window.
 */
#include "game/GameUI/PotModel/HeroHouseLayer.h"

#include <vector>

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotHelpers.h"
#include "game/GameUI/ScienceModel/ScienceModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/GenarlInfo.h"
#include "game/data/GeneralListData.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Each reply carries the number of the request it answers, so these match the actions sent below.
constexpr int kReplyList = 1026;
constexpr int kReplyPut = 1027;
constexpr int kReplyUse = 4002;
constexpr int kReplySell = 4006;
constexpr int kReplyDismiss = 4010;
constexpr int kTechnologyTab = 1;

// The list owns the hero. The pointer is borrowed for the current call and shouldn't be stored.
const GeneralListInfo* heroAt(int i) {
    const auto& heroes = GeneralListData::instance()->heroes;
    return i >= 0 && i < static_cast<int>(heroes.size()) ? heroes[static_cast<size_t>(i)].get() : nullptr;
}

// Takes a place in the soul list, not a grid position, so callers subtract heroCount(): with 5
// heroes, grid position 7 is soul 2.
const GeneralSoulInfo* soulAt(int i) {
    const auto& souls = GeneralListData::instance()->souls;
    return i >= 0 && i < static_cast<int>(souls.size()) ? souls[static_cast<size_t>(i)].get() : nullptr;
}

// Heroes and souls of these two qualities go through the confirmation before they are given up;
// for any other quality the request is sent at once.
bool asksFirst(int quality) {
    return quality == 3 || quality == 4;
}

// What a successful 1027 of each picker reloads (no reload: the caller
// reloads when the window closes).
void sendReload(HeroOpType op) {
    GameAction* action = GameAction::Instance();
    switch (op) {
        case kHeroOpFormation1: action->ActionRequest(1047); return;
        case kHeroOpFormation4: action->Action3516(30010); return;
        case kHeroOpFormation7:
        case kHeroOpFormation3: action->Action3516(31000); return;
        case kHeroOpFormation6: action->Action3516(32000); return;
        case kHeroOpFormation5: action->Action3516(30011); return;
        case kHeroOpFormation8: action->Action3516(30012); return;
        case kHeroOpFormation9: action->Action3516(30013); return;
        case kHeroOpFormation10:
        case kHeroOpFormation2: return;
        // Every type not named above, kHeroOpReplace among them, reloads through 1045.
        default: action->Action1045(0); return;
    }
}

}  // namespace

HeroHouseLayer* HeroHouseLayer::create() {
    return createWithInit(new HeroHouseLayer(), [](HeroHouseLayer* l) { return l->init(); });
}

HeroHouseLayer::~HeroHouseLayer() {
    // The popup and the alert can still be open when this layer goes, so what it holds of them is
    // given up here.
    pot::dropPopup(&popup_);
    pot::dropAlert(&alert_);
}

bool HeroHouseLayer::init() {
    if (!Layer::init()) return false;
    selected_ = 0;
    popup_ = nullptr;
    grid_ = nullptr;
    return true;
}

void HeroHouseLayer::onEnter() {
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    IntoDealNetCommand();
    // heroOpType_ must be set before the layer enters. A breakthrough draws at once from the list
    // already held, while plain storage asks for 1026 and draws on the reply. For the other types
    // nothing is loaded here; the grid appears with a 1026 reply or a direct call of
    // loadHeroHouseLayer.
    if (heroOpType_ == kHeroOpBreakThrough)
        loadHeroHouseLayer();
    else if (heroOpType_ == kHeroOpNone)
        GameAction::Instance()->ActionRequest(kReplyList);
}

void HeroHouseLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

int HeroHouseLayer::heroCount() const {
    return static_cast<int>(GeneralListData::instance()->heroes.size());
}

int HeroHouseLayer::soulCount() const {
    // A breakthrough takes heroes only. Counting no souls ends the grid after the last hero,
    // though the data may still hold souls.
    return heroOpType_ == kHeroOpBreakThrough ? 0 : static_cast<int>(GeneralListData::instance()->souls.size());
}

int HeroHouseLayer::entryCount() const {
    return heroCount() + soulCount();
}

void HeroHouseLayer::loadHeroHouseLayer() {
    removeAllChildrenWithCleanup(true);
    // The old grid was among the children just removed. Clearing the pointer keeps it from
    // dangling until the new grid is made.
    grid_ = nullptr;
    const int count = entryCount();
    const float w = Director::instance()->getWinSize().width;
    if (count == 0) {
        if (LabelTTF* empty = getLabel(CCLocalizedString("NO_HERO_IN_HOUSE_DESC"), nullptr, "Arial", 14, Size(),
                                       gl::TextHAlign::Center)) {
            empty->setColor({0, 0, 0});
            empty->setPosition(w / 2, 160);
            addChild(empty);
        }
    }
    Node* holder = Node::create();
    holder->setPosition(0, 0);
    addChild(holder);
    grid_ = pot::makeStorageGrid(this, count);
    if (!grid_) return;
    // The new grid gets the old selection before its cells are built, so a reload after a reply
    // keeps the player's place.
    grid_->setSelectIndex(selected_);
    holder->addChild(grid_);
    grid_->initGridScroll(false);
}

void HeroHouseLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int i) {
    if (!cell) return;
    const Size size = cell->getContentSize();
    const Point centre(size.width / 2, size.height / 2);
    if (const GeneralListInfo* hero = isHero(i) ? heroAt(i) : nullptr) {
        const GenarlInfo* def = hero->definition();
        // A hero without a definition leaves the cell blank, since the colour of the name depends
        // on the definition's quality.
        if (!def) return;
        if (Sprite* head = getHeadCCSprite(hero->headImage.c_str(), hero->generalId, false, -1, hero->headMark)) {
            head->setPosition(centre);
            cell->addChild(head);
        }
        pot::addNamePlate(cell, hero->name, getCCC3ByColorId(static_cast<unsigned char>(def->quality)), 10, 2, false);
        return;
    }
    const GeneralSoulInfo* soul = isSoul(i) ? soulAt(i - heroCount()) : nullptr;
    const RmsMarketItemInfo* entry =
        soul ? RmsMarketItemData::instance()->getRmsMarketItemInfo(soul->itemId) : nullptr;
    // An entry exists only if the soul was found, so this one test covers both pointers for the
    // lines below.
    if (!entry) return;
    if (Sprite* icon = getShopCCSprite(entry->icon.c_str(), soul->itemId, false, -1)) {
        icon->setPosition(centre);
        cell->addChild(icon);
    }
    pot::addNamePlate(cell, entry->name, getCCC3ByColorId(static_cast<unsigned char>(entry->quality)), 10, 2, false);
    pot::addCountBadge(cell, soul->count);
}

void HeroHouseLayer::gridScrollClick(GridScrollLayer* grid) {
    if (!grid) return;
    NewbieGuideLayer::instance()->removeCurGuide();
    // Stored before the popup opens, because loadTitle, loadItemCard, loadItemDesc and initItemBt
    // all work from selected_ and not from the grid.
    selected_ = grid->getSelectIndex();
    showPopUpFrame();
}

void HeroHouseLayer::showPopUpFrame() {
    // A tap on a blank cell is neither hero nor soul and opens nothing.
    if (!isHero(selected_) && !isSoul(selected_)) return;
    pot::openPopup(this, &popup_);
}

std::string HeroHouseLayer::loadTitle() {
    return CCLocalizedString(isHero(selected_) ? "PLAYER_HERO_INFO" : "SOUL_HERO_INFO");
}

void HeroHouseLayer::loadItemCard(HeroCardLayer* card) {
    if (!card) return;
    if (const GeneralListInfo* hero = isHero(selected_) ? heroAt(selected_) : nullptr) {
        const GenarlInfo* def = hero->definition();
        card->initBgFrame(static_cast<char>(def ? def->quality : 0), true, true);
        // The card shows the picture of the soldier record found through short6, unlike the grid
        // cell, which uses the hero's own head image. Without that record the card has no picture,
        // but its type and name are still filled in.
        if (const SoldierInfo* soldier = RMSAction7028::instance()->getRmsSoldierInfoById(hero->short6))
            card->loadRoleHead(soldier->picture.c_str(), false, false, hero->generalId);
        card->loadRoleType(hero->headMark);
        card->loadRoleName(hero->name.c_str(), {255, 255, 255}, true);
        return;
    }
    const GeneralSoulInfo* soul = isSoul(selected_) ? soulAt(selected_ - heroCount()) : nullptr;
    const RmsMarketItemInfo* entry =
        soul ? RmsMarketItemData::instance()->getRmsMarketItemInfo(soul->itemId) : nullptr;
    if (!entry) return;
    card->initBgFrame(static_cast<char>(entry->quality), false, false);
    card->loadRoleHead(entry->icon.c_str(), false, true, soul->itemId);
    // A soul has no type to show, so the badge the hero branch fills through loadRoleType is
    // hidden.
    if (Node* badge = card->getChildByTag(HeroCardLayer::kTagType)) badge->setVisible(false);
    card->setScale(1);
}

std::string HeroHouseLayer::loadItemDesc(ItemInfoLayer*) {
    if (const GeneralListInfo* hero = isHero(selected_) ? heroAt(selected_) : nullptr) {
        const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(hero->short7);
        // A missing method gives an empty name, so the text still has an argument for each place.
        // Their order must match the localised text.
        return strFormatChecked(CCLocalizedString("HERO_CARD_DESC"), hero->short1, hero->int1, hero->short3,
                                hero->short4, hero->short5, method ? method->name : std::string(),
                                CCLocalizedString("REMOVE_GENERAL_DESC"));
    }
    const GeneralSoulInfo* soul = isSoul(selected_) ? soulAt(selected_ - heroCount()) : nullptr;
    const RmsMarketItemInfo* entry =
        soul ? RmsMarketItemData::instance()->getRmsMarketItemInfo(soul->itemId) : nullptr;
    if (!entry) return std::string();
    return strFormatChecked(CCLocalizedString("SOUL_IN_POT_INFO"), entry->name, entry->description);
}

void HeroHouseLayer::initItemBt(ItemInfoLayer* popup) {
    if (!popup) return;
    // The caption follows heroOpType_ while the callback stays the same, and recruitCallBack
    // branches on the same value. A new type has to be handled in both places, or the button will
    // say one thing and do another.
    const char* first = "GENERAL_BATTLE";
    if (heroOpType_ == kHeroOpNone) first = "REMOVE_GENERAL";
    if (heroOpType_ == kHeroOpReplace || heroOpType_ == kHeroOpBreakThrough) first = "REPLACE";
    std::vector<CCButton*> buttons;
    if (CCButton* b =
            window_parts::tagged(window_parts::captionButton(this, sel(&HeroHouseLayer::recruitCallBack),
                                                             first, "20301", "20302", "20303"),
                                 kTagRecruit))
        buttons.push_back(b);
    // Only plain storage offers a second action: synthesis for a soul, the technology window for a
    // hero. Both buttons share one tag, as only one of them is made for a popup.
    if (heroOpType_ == kHeroOpNone) {
        CCButton* second =
            isSoul(selected_)
                ? window_parts::tagged(window_parts::captionButton(this, sel(&HeroHouseLayer::synCallBack),
                                                                   "SYNTHESIS", "20301", "20302", "20303"),
                                       kTagSecond)
                : window_parts::tagged(
                      window_parts::captionButton(this, sel(&HeroHouseLayer::advancedCallBack), "ADVANCED_BT",
                                                  "20301", "20302", "20303"),
                      kTagSecond);
        if (second) buttons.push_back(second);
    }
    popup->loadItemBt(buttons);
}

void HeroHouseLayer::closeCurModelLayer() {
    // The reference to the popup is given up here. closePopup merely asks the popup to close and
    // leaves popup_ as it is.
    safeRelease(popup_);
}

void HeroHouseLayer::closePopup() {
    if (popup_) popup_->closeSecModelLayer();
}

void HeroHouseLayer::closeWindow() {
    // The window is looked up at each call and not stored; if the layer sits in none, nothing
    // happens.
    if (TabModelLayer* window = pot::windowOf(this)) window->closeModalLayer(true, true);
}

void HeroHouseLayer::confirm(const std::string& text) {
    pot::openConfirm(this, &alert_, text);
}

void HeroHouseLayer::recruitCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    // Some branches close the popup and the window this layer belongs to. The guard keeps the
    // layer alive until the callback is done.
    RetainGuard<HeroHouseLayer> keep(this);
    GameAction* action = GameAction::Instance();
    if (const GeneralListInfo* hero = isHero(selected_) ? heroAt(selected_) : nullptr) {
        const int32_t generalId = hero->generalId;
        switch (heroOpType_) {
            case kHeroOpNone: {
                const GenarlInfo* def = hero->definition();
                if (def && asksFirst(def->quality)) {
                    // Setting one id and clearing the other tells pressSure which request was
                    // meant, so the two must be changed together.
                    pendingGeneralId_ = generalId;
                    pendingSoulId_ = 0;
                    confirm(strFormatChecked(CCLocalizedString("OF_POWER_HINT"), def->name, def->power));
                } else {
                    action->Action4010(2, generalId);
                }
                return;
            }
            case kHeroOpReplace:
                // A replacement sends 0 with the ids of the old and the new hero; the default
                // branch below sends 1 and no old hero, which places the new one.
                action->Action1027(0, cardBitId_, oldGeneralId_, generalId);
                return;
            case kHeroOpBreakThrough: {
                // Nothing goes to the server for a breakthrough. The position is handed to the
                // window before it closes, so that it is there for whoever acts on the closing.
                // Only a PotModel can take it; any other window stays open.
                const int index = selected_;
                closePopup();
                if (auto* window = dynamic_cast<PotModel*>(pot::windowOf(this))) {
                    window->setHeroIndex(index);
                    window->closeModalLayer(true, true);
                }
                return;
            }
            default:
                NewbieGuideLayer::instance()->removeCurGuide();
                action->Action1027(1, cardBitId_, 0, generalId);
                return;
        }
    }
    const GeneralSoulInfo* soul = isSoul(selected_) ? soulAt(selected_ - heroCount()) : nullptr;
    const RmsMarketItemInfo* entry =
        soul ? RmsMarketItemData::instance()->getRmsMarketItemInfo(soul->itemId) : nullptr;
    // A soul without a market entry has no known quality, so it passes the confirmation by and
    // goes straight to the request at the end.
    if (!soul) return;
    if (entry && asksFirst(entry->quality)) {
        pendingSoulId_ = soul->itemId;
        pendingGeneralId_ = 0;
        // The confirmation covers the whole stack: 5 souls with an int2 of 20 read as the name
        // followed by *5, with 100 as the amount.
        const std::string what = strFormatChecked("%s*%d", entry->name, soul->count);
        confirm(strFormatChecked(CCLocalizedString("OF_POWER_HINT"), what, soul->count * entry->int2));
        return;
    }
    action->Action4006(2, soul->itemId);
}

void HeroHouseLayer::pressSure(CCAlertLayer*) {
    const ReplyGate::Asking asking(gate_);
    // The stored id names what was confirmed, not selected_, so a reload or another selection
    // while the alert is open can't change the target. With both ids at 0 nothing is sent.
    if (pendingGeneralId_ != 0)
        GameAction::Instance()->Action4010(2, pendingGeneralId_);
    else if (pendingSoulId_ != 0)
        GameAction::Instance()->Action4006(2, pendingSoulId_);
}

void HeroHouseLayer::pressClose(CCAlertLayer* alert) {
    // Another alert's closing leaves the pending choice alone. For this layer's own alert the ids
    // are cleared, so a refused choice can't be carried out later.
    if (alert != alert_) return;
    pendingGeneralId_ = pendingSoulId_ = 0;
    pot::forgetAlert(alert, &alert_);
}

void HeroHouseLayer::synCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    // Does nothing when a hero is selected. The answer arrives as kReplyUse and reloads the list.
    if (const GeneralSoulInfo* soul = isSoul(selected_) ? soulAt(selected_ - heroCount()) : nullptr)
        GameAction::Instance()->Action4002(soul->itemId, 1, nullptr);
}

void HeroHouseLayer::advancedCallBack(Object*) {
    // The window being closed contains this layer, so the guard holds it until the technology
    // window has been opened.
    RetainGuard<HeroHouseLayer> keep(this);
    closePopup();
    closeWindow();
    auto* technologies = new ScienceModel();
    technologies->init();
    technologies->setTabIndex(kTechnologyTab, Point(0, 0), 0, false);
}

void HeroHouseLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Asking asking(gate_);
    if (!gate_.hear(msg)) return;
    // The branches below may close the window around this layer, yet the toast at the end still
    // has to run.
    RetainGuard<HeroHouseLayer> keep(this);
    ReplyResult result;
    switch (msg->cmd) {
        case kReplyList:
            loadHeroHouseLayer();
            return;
        case kReplyPut:
            result = readResult(msg);
            if (result.ok()) {
                // Copied before the closing calls, so the reload matches the operation this reply
                // belongs to whatever the closing does to the layer.
                const HeroOpType op = heroOpType_;
                closePopup();
                closeWindow();
                sendReload(op);
            }
            break;
        case kReplyUse:
        case kReplySell:
            result = readResult(msg);
            // Two numbers follow the result in these replies. They are read to stay in step with
            // the message and then dropped.
            msg->read_int();
            msg->read_int();
            if (result.ok()) {
                GameAction::Instance()->ActionRequest(kReplyList);
                // After a failed use or sale the popup stays open and the player can try again; a
                // dismissal reply closes it whatever the result.
                closePopup();
            }
            break;
        case kReplyDismiss:
            result = readResult(msg);
            msg->read_int();
            if (result.ok()) GameAction::Instance()->ActionRequest(kReplyList);
            closePopup();
            break;
        default:
            // Unknown replies leave here, before the toast, because no result has been read from
            // them.
            return;
    }
    // Reached by successes and failures alike, so the server's message is shown for both. The list
    // reply has returned earlier and shows none.
    pot::toast(result.message);
}
