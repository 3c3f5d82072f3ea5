/*
 * Builds the tabbed storage window, which opens either complete or as a picker limited to one tab.
 * The complete window is built at once by openStorage. A picker is created unbuilt: the
 * enterPotModel functions store its choice and request a list, and cmdHandle builds the window
 * when the reply has entries or drops it when there are none. Tab layers are created on first
 * selection, then kept as children and shown or hidden.
 */
#include "game/GameUI/PotModel/PotModel.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/GemPotLayer.h"
#include "game/GameUI/PotModel/HeroHouseLayer.h"
#include "game/GameUI/PotModel/MethodPotLayer.h"
#include "game/GameUI/PotModel/PotHelpers.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/GameUI/PotModel/PotModelDelegate.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/GeneralListData.h"
#include "game/data/PotData.h"
#include "game/data/SkillData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "net/NetService.h"

using namespace engine;

namespace {

// Indexed by tab id, so the order here must match the tab ids and the entries of kTabModules.
const char* const kTitles[PotModel::kTabCount] = {"POT_TITLE_ITEMS", "HERO_BT", "POT_TITLE_EQUIPS", "POT_TITLE_GEM",
                                                   "METHOD_OF_SWORD"};
// The module id of each tab: the server hides tabs by these.
const std::vector<short> kTabModules = {5, 6, 5, 3, 38};

// These three repeat ids from kTabModules; a changed module id has to be changed in both places.
constexpr short kEquipModule = 5;
constexpr short kHeroModule = 6;
constexpr short kManualModule = 38;

constexpr short kGuideEquip = 120;
constexpr short kGuideStorage = 190;

}  // namespace

// Registering here rather than in init lets a picker hear its list reply while it is still
// unbuilt.
PotModel::PotModel() {
    NetService::Instance()->addDelegate(this);
}

// Setting shown_ ends the waiting phase: from then on cmdHandle and notifyResponseState ignore
// messages for this window.
bool PotModel::init() {
    initWithBg("");
    pot::addStorageBoxes(this);
    shown_ = true;
    return true;
}

// A range test, so it depends on the declaration order of PotEntrance: an enumerator placed
// between the two ends counts as an equipment picker. The manual test shares the same field with
// its own range, while heroes are told apart by heroOpType_.
bool PotModel::isEquipPicker() const {
    return potEntrance_ >= kPotEntranceHeroEquipEmpty && potEntrance_ <= kPotEntranceStrengthenWorn;
}

bool PotModel::isHeroPicker() const {
    return heroOpType_ >= kHeroOpEmptySlot && heroOpType_ <= kHeroOpFormation3;
}

bool PotModel::isManualPicker() const {
    return potEntrance_ >= kPotEntranceHeroManualEmpty && potEntrance_ <= kPotEntranceManualWorn;
}

// Hides the other tabs and leaves a single title. For tab 2 the hidden list becomes 0, 1, 3, 4,
// and visibleTab(2) then gives 2 - 2 = 0, which is why showPicker can select position 0.
void PotModel::keepOnlyTab(int tab) {
    hiddenTabIndexes_.clear();
    for (short t = 0; t < kTabCount; ++t)
        if (t != tab) hiddenTabIndexes_.push_back(t);
    tabTitles_ = {kTitles[tab]};
}

// Starts from all titles and no hidden tabs, then narrows by picker kind. The entrance and hero
// operation must be set before this runs, or the window gets the full set of tabs.
void PotModel::loadPotModel() {
    tabTitles_.assign(std::begin(kTitles), std::end(kTitles));
    hiddenTabIndexes_.clear();
    if (isEquipPicker()) {
        loadButton(kEquipModule, true, true);
        keepOnlyTab(kTabEquips);
    } else if (isHeroPicker()) {
        loadButton(kHeroModule, true, true);
        keepOnlyTab(kTabHeroes);
    } else if (isManualPicker()) {
        loadButton(kManualModule, true, true);
        keepOnlyTab(kTabManuals);
    } else {
        loadButton(0, true, true);
        // Items and equipment both carry module 5, so these two tabs share one module id in the
        // pairing.
        hiddenCurMode(kTabModules, {0, 1, 2, 3, 4});
    }
}

// Turns a tab id into its position among the visible tabs by subtracting the hidden tabs before
// it. With 0 and 1 hidden, tab 4 is at position 2; a hidden or out-of-range tab gives -1.
int PotModel::visibleTab(int tab) const {
    if (tab < 0 || tab >= kTabCount) return -1;
    int before = 0;
    for (short h : hiddenTabIndexes_) {
        if (h == tab) return -1;
        if (h < tab) ++before;
    }
    return tab - before;
}

// A hidden tab yields -1, which is raised to 0, so the first visible tab is selected instead.
void PotModel::selectTab(int tab) {
    setTabIndex(std::max(0, visibleTab(tab)), Point(0, 0), 0, false);
}

void PotModel::tabMenuClick() {
    const int t = getCurTab();
    if (t < 0 || t >= kTabCount) return;
    Node* layer = nullptr;
    switch (t) {
        case kTabItems:
        case kTabEquips: {
            // Items and equipment share one PotLayer, stored under the items tag whichever of the
            // two tabs was opened first.
            auto* pot = dynamic_cast<PotLayer*>(getChildByTag(kTabItems));
            if (!pot) {
                pot = PotLayer::create();
                if (!pot) return;
                pot->setPotEntrance(potEntrance_);
                pot->setCardBitId(cardBitId_);
                pot->setEquipType(static_cast<int16_t>(equipType_));
                pot->setOldStorageId(oldStorageId_);
                addChild(pot, 0, kTabItems);
            }
            const int type = t == kTabItems ? PotLayer::kItemTypeItems : PotLayer::kItemTypeEquips;
            // A new PotLayer starts on items, so only a real change of type goes through
            // setItemType and its return to the first cell.
            if (pot->getItemType() != type) pot->setItemType(type);
            // A picker has its list already.
            if (potEntrance_ != kPotEntranceNone) pot->loadGridLayer();
            layer = pot;
            break;
        }
        case kTabHeroes: {
            auto* heroes = dynamic_cast<HeroHouseLayer*>(getChildByTag(kTabHeroes));
            if (heroes) {
                GameAction::Instance()->ActionRequest(kReplyHeroes);
            } else {
                heroes = HeroHouseLayer::create();
                if (!heroes) return;
                heroes->setHeroOpType(heroOpType_);
                heroes->setCardBitId(cardBitId_);
                heroes->setOldGeneralId(oldGeneralId_);
                addChild(heroes, 0, kTabHeroes);
                // A hero picker is built only after its list has arrived, so the layer can fill
                // itself without another request.
                if (heroOpType_ != kHeroOpNone) heroes->loadHeroHouseLayer();
            }
            layer = heroes;
            break;
        }
        case kTabGems: {
            auto* gems = dynamic_cast<GemPotLayer*>(getChildByTag(kTabGems));
            if (!gems) {
                gems = GemPotLayer::create();
                if (!gems) return;
                addChild(gems, 0, kTabGems);
            }
            layer = gems;
            break;
        }
        case kTabManuals: {
            auto* manuals = dynamic_cast<MethodPotLayer*>(getChildByTag(kTabManuals));
            if (!manuals) {
                manuals = MethodPotLayer::create();
                if (!manuals) return;
                if (potEntrance_ != kPotEntranceNone) {
                    manuals->setPotEntrance(potEntrance_);
                    manuals->setCardBit(static_cast<uint8_t>(cardBitId_));
                    manuals->setMethodIndex(methodIndex_);
                    // A nonzero card bit means the list for that card was already fetched before
                    // the picker was shown; with zero, the request below is sent each time the tab
                    // is selected.
                    if (cardBitId_ != 0) manuals->loadGridLayer();
                }
                addChild(manuals, 0, kTabManuals);
            }
            if (cardBitId_ == 0) GameAction::Instance()->Action1700(0);
            layer = manuals;
            break;
        }
        default:
            return;
    }
    // Moving between items and equipment keeps the same layer, so nothing is hidden then.
    if (shownLayer_ && shownLayer_ != layer) shownLayer_->setVisible(false);
    layer->setVisible(true);
    shownLayer_ = layer;
}

// Nothing after the base class call touches this window's own members. Closing at step 3 of the
// storage guide also completes that guide and reports it to the server.
void PotModel::closeCallBack(Object* sender) {
    TabModelLayer::closeCallBack(sender);
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->removeCurGuide();
    if (guide->checkGuideIndex(kGuideStorage, 3)) {
        guide->setCurIsEnd(true);
        GameAction::Instance()->Action1071(1, kGuideStorage);
    }
}

void PotModel::setHeroIndex(int index) {
    if (pmDelegate_) pmDelegate_->potModelCallBack(index);
}

// Runs once the list is in. init comes first, as in openStorage, and position 0 is the picker's
// only tab.
void PotModel::showPicker() {
    init();
    loadPotModel();
    setTabIndex(0, Point(0, 0), 0, false);
}

// Gives up a picker that was never shown. dropped_ shuts out replies that come before the
// deletion; a null tipKey means no message to the player.
void PotModel::dropPicker(const char* tipKey) {
    dropped_ = true;
    LeaveNetCommand();
    if (tipKey) pot::toast(CCLocalizedString(tipKey));
    // Not inside the service's dispatch: the frame's pool drain deletes it.
    autorelease();
}

void PotModel::cmdHandle(ByteArray* msg) {
    // The gate is asked last, so a window already shown or dropped never passes it a message.
    if (shown_ || dropped_ || !gate_.hear(msg)) return;
    switch (msg->cmd) {
        case kReplyItems: {
            if (!isEquipPicker()) return;
            PotData* pot = PotData::instance();
            // The pieces are cleared before the test for an empty list, so the decision rests on
            // what remains in equips.
            pot->clearAllEquipPieces();
            if (!pot->equips.empty()) {
                showPicker();
                return;
            }
            NewbieGuideLayer* guide = NewbieGuideLayer::instance();
            // With no equipment to choose, the guided choice cannot be made, so the guide is ended
            // here instead of leaving the player at step 2.
            if (guide->checkGuideIndex(kGuideEquip, 2)) {
                guide->removeCurGuide();
                guide->setCurIsEnd(true);
                GameAction::Instance()->Action1071(1, kGuideEquip);
            }
            dropPicker("NO_EQUIP_IN_POT_TIPS");
            return;
        }
        case kReplyHeroes: {
            if (!isHeroPicker()) return;
            GeneralListData* list = GeneralListData::instance();
            if (list->heroes.empty()) {
                dropPicker("NO_HERO_IN_POT_TIPS");
                return;
            }
            list->clearAllGeneralSouls();
            showPicker();
            return;
        }
        case kReplyManuals:
            if (!isManualPicker()) return;
            if (SkillData::instance()->skills.empty()) {
                dropPicker("NO_METHOD_IN_POT_TIPS");
                return;
            }
            showPicker();
            return;
        default:
            return;
    }
}

void PotModel::notifyResponseState(ByteArray* msg) {
    // The common error handling tells the player; a picker whose list failed
    // must not pop up on some later list.
    if (!shown_ && !dropped_ && gate_.failed(msg)) dropPicker(nullptr);
}

PotModel* PotModel::openStorage(int tab) {
    auto* w = new PotModel();
    w->init();
    w->loadPotModel();
    w->selectTab(tab);
    return w;
}

PotModel* PotModel::enterPotModelHero(HeroOpType op, int oldGeneralId, int cardBitId) {
    auto* w = new PotModel();
    w->setCardBitId(static_cast<short>(cardBitId));
    w->setOldGeneralId(static_cast<short>(oldGeneralId));
    w->setheroOpType(op);
    // The fields are set before the request because cmdHandle uses heroOpType_ to decide whether
    // the reply belongs to this picker.
    w->gate_.send([] { GameAction::Instance()->ActionRequest(kReplyHeroes); });
    return w;
}

// The entrance must lie in the equipment range; otherwise cmdHandle returns on the reply and the
// window is neither shown nor dropped.
PotModel* PotModel::enterPotModelEquip(PotEntrance entrance, EquipTypeType equipType, const std::string& oldStorageId,
                                       int cardBitId) {
    auto* w = new PotModel();
    w->setCardBitId(static_cast<short>(cardBitId));
    w->setPotEntrance(entrance);
    w->setEquipType(equipType);
    w->setOldStorageId(oldStorageId);
    w->gate_.send([&] { GameAction::Instance()->Action1010(static_cast<int16_t>(equipType), 0); });
    return w;
}

// Unlike the other entry points it returns no window, so the caller cannot set anything on it
// afterwards. The entrance must lie in the manual range for the reply to be accepted.
void PotModel::enterPotModelMethod(uint8_t cardBit, int16_t methodIndex, PotEntrance entrance) {
    auto* w = new PotModel();
    w->setCardBitId(cardBit);
    w->methodIndex_ = methodIndex;
    w->setPotEntrance(entrance);
    w->gate_.send([&] { GameAction::Instance()->Action1700(cardBit); });
}
