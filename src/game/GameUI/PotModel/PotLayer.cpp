/*
 * Shows the player's stored equipment or items as a grid with open and locked slots, and runs what
 * can be done with each. List replies redraw the cells from PotData; a tap on a filled slot copies
 * its record and opens a popup whose buttons carry an op as their tag, and itemInfoCallBack turns
 * that op into a request. A tap on a locked slot asks for a price, which comes back as a
 * confirmation. cmdHandle closes the circle: a successful reply outside a picker reloads the list
 * and closes the popup. In a picker, potEntrance_ reduces the buttons to wear or replace, and
 * success closes the whole window.
 */
#include "game/GameUI/PotModel/PotLayer.h"

#include <map>
#include <vector>

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotHelpers.h"
#include "game/GameUI/PotModel/SetNameLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Maps each op to the key of its localised caption, not to the text itself. A new op needs a line
// here, or captionOf gives it an empty key.
const std::map<int, const char*>& captions() {
    static const std::map<int, const char*> table = {
        {PotLayer::kOpSell, "SELL"},
        {PotLayer::kOpReceived, "EQUIPMENT_RECEIVED"},
        {PotLayer::kOpBind, "BIND"},
        {PotLayer::kOpUnbind, "REMOVE_BIND_BUTTON"},
        {PotLayer::kOpCancelUnbind, "CANCEL_REMOVE_BIND"},
        {PotLayer::kOpSellSizable, "SELL_SIZABLE"},
        {PotLayer::kOpUse, "USE_PROPS"},
        {PotLayer::kOpUpgrade, "UPGRADE"},
        {PotLayer::kOpShowOff, "SHOWOFF"},
        {PotLayer::kOpOpen, "OPEN_PROPS"},
        {PotLayer::kOpSynthesis, "SYNTHESIS"},
        {PotLayer::kOpDismiss, "REMOVE_GENERAL"},
        {PotLayer::kOpMall, "MALL_MARK5"},
        {PotLayer::kOpUnrealChampionship, "UNREAL_CHAMPIONSHIP"},
        {PotLayer::kOpTopChampionship, "TOP_CHAMPIONSHIP"},
        {PotLayer::kOpGoto, "GOTO_TITLE"},
        {PotLayer::kOpWear, "EQUIPMENTTITLE"},
        {PotLayer::kOpReplace, "REPLACE"},
    };
    return table;
}

const char* captionOf(int op) {
    auto it = captions().find(op);
    return it == captions().end() ? "" : it->second;
}

// The feature a navigation button opens and the module whose hiding
// disables it.
struct Route {
    int op;
    unsigned module;
    short hiddenModule;
};
// The two module numbers differ only for the mall, which opens 2 but is disabled by the hiding of
// 36.
constexpr Route kRoutes[] = {
    {PotLayer::kOpMall, 2, 36},
    {PotLayer::kOpUnrealChampionship, 40, 40},
    {PotLayer::kOpTopChampionship, 41, 41},
    {PotLayer::kOpGoto, 25, 25},
};

// Null means that the op is not a navigation button; button() and itemInfoCallBack both rely on
// that.
const Route* routeOf(int op) {
    for (const Route& r : kRoutes)
        if (r.op == op) return &r;
    return nullptr;
}

// The bind button of each bind state (0 unbound, 1 bound, 2 unbinding, 3
// unbound and waiting to be received).
int bindButtonOf(int bindState) {
    switch (bindState) {
        case 0: return PotLayer::kOpBind;
        case 1: return PotLayer::kOpUnbind;
        case 2: return PotLayer::kOpCancelUnbind;
        case 3: return PotLayer::kOpReceived;
        // Zero stands for no button; initItemBt tests for it, so no op may use the value 0.
        default: return 0;
    }
}

// Unpacks 0xRRGGBB: 0xFF8000 becomes (255, 128, 0). Bits above the lowest 24 are ignored.
ccColor3B colourOf(int32_t rgb) {
    return {static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
            static_cast<uint8_t>(rgb & 0xFF)};
}

// Values of an item's sortGroup that get buttons or handling of their own; all others count as
// ordinary usable items.
constexpr int kItemKindGoto = 9;
constexpr int kItemKindBox = 102;
constexpr int kItemKindRename = 110;
constexpr int kItemKindSoul = 114;
constexpr int kItemKindMall = 115;
constexpr int kItemKindTopChampionship = 801;
constexpr int kItemKindUnrealChampionship = 802;
// A single bit of the catalogue entry's short4, so it is tested with a mask and not by equality.
constexpr int kSellableFlag = 0x10;
constexpr int kWholeEquipment = 201;

constexpr short kGuideEquip = 120;
constexpr short kGuideStorage = 190;

// Matched against the cmd of a reply. Where this layer sends the request itself, the reply carries
// the same number as the action.
constexpr int kReplyPrice = 1003;
constexpr int kReplyBuy = 1007;
constexpr int kReplyList = 1010;
constexpr int kReplyWear = 1046;
constexpr int kReplyExchange = 1099;
constexpr int kReplyBind = 1120;
constexpr int kReplyShowOff = 2013;
constexpr int kReplyUse = 4002;
constexpr int kReplySell = 4006;

}  // namespace

PotLayer* PotLayer::create() {
    return createWithInit(new PotLayer(), [](PotLayer* l) { return l->init(); });
}

PotLayer::~PotLayer() {
    // Timer, popup and alert all hold this layer as their delegate, so each is detached before the
    // members go away.
    dropTimer();
    pot::dropPopup(&popup_);
    pot::dropAlert(&alert_);
}

bool PotLayer::init() {
    if (!Layer::init()) return false;
    // The grid has a fixed number of cells, open and locked alike. It is only prepared here;
    // loadGridLayer fills it when the first list reply arrives.
    grid_ = pot::makeStorageGrid(this, kCells);
    if (!grid_) return false;
    grid_->setPosition(0, 0);
    addChild(grid_);
    return true;
}

void PotLayer::onEnter() {
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    IntoDealNetCommand();
    // A picker gets no request from here, nor from setItemType, so whoever sets it up has to see
    // to the list.
    if (!inPicker()) sendAction1010(equipType_);
}

void PotLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void PotLayer::setItemType(int type) {
    const ReplyGate::Asking asking(gate_);
    // The selected index belongs to the old list, so it goes back to the first cell, but only when
    // the type really changes.
    if (type != itemType_ && grid_) grid_->setSelectIndex(0);
    itemType_ = type;
    if (!inPicker()) sendAction1010(equipType_);
}

void PotLayer::sendAction1010(short equipType) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action1010(equipType, 0);
}

void PotLayer::setNameBack(Object*) {
    // Runs when the rename window is done and fetches the list again.
    sendAction1010(equipType_);
}

int PotLayer::openSlots() const {
    // The number of usable slots; cells from this index on are drawn and handled as locked.
    return PotData::instance()->short1;
}

void PotLayer::loadGridLayer() {
    if (!grid_) return;
    // The first list reply builds the cells; later ones only refresh them in place, since their
    // number does not change.
    if (!built_) {
        built_ = true;
        grid_->initGridScroll(false);
    } else {
        updateAllItems(itemType_);
    }
}

// The argument plays no part: the cells are redrawn through gridScrollLoad, which reads itemType_
// itself.
void PotLayer::updateAllItems(int) {
    if (grid_) grid_->updateAllCells();
}

void PotLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int i) {
    if (!cell) return;
    const Size size = cell->getContentSize();
    // All pictures go into one holder of the cell's size, whose tag tells equipment from items.
    Node* holder = Node::create();
    holder->setContentSize(size);
    holder->setAnchorPoint(Point(0.5f, 0.5f));
    holder->setPosition(size.width / 2, size.height / 2);
    cell->addChild(holder);
    const Point centre(size.width / 2, size.height / 2);
    const PotData* pot = PotData::instance();
    // With 20 open slots, cells 0 to 19 are open and cell 20 is the first locked one.
    const bool locked = i >= openSlots();
    if (locked)
        if (Sprite* lock = getCCSprite(FIT_STR("20102", "png").c_str(), nullptr)) {
            lock->setPosition(centre);
            holder->addChild(lock);
        }
    // Only the list of the current type is looked at, so at most one of equip and item is set. An
    // index past the end of the list gives null and means an empty slot.
    const EquipInPotInfo* equip = itemType_ == kItemTypeEquips && i >= 0 && i < static_cast<int>(pot->equips.size())
                                      ? pot->equips[static_cast<size_t>(i)].get()
                                      : nullptr;
    const ItemInPotInfo* item = itemType_ == kItemTypeItems && i >= 0 && i < static_cast<int>(pot->items.size())
                                    ? pot->items[static_cast<size_t>(i)].get()
                                    : nullptr;
    const RmsMarketItemInfo* entry = equip ? equip->item() : item ? item->item() : nullptr;
    // Nothing stored here: an open slot shows the empty picture, a locked one just the lock added
    // above.
    if (!equip && !item) {
        if (!locked)
            if (Sprite* empty = getCCSprite(FIT_STR("20101", "png").c_str(), nullptr)) {
                empty->setPosition(centre);
                holder->addChild(empty);
            }
        return;
    }
    holder->setTag(equip ? kTagEquipHolder : kTagItemHolder);
    const std::string icon = entry ? entry->icon : std::string();
    // Past the open slots only the bare picture shows, faded over the lock.
    Sprite* picture = nullptr;
    if (locked) {
        picture = getCCSprite(FIT_STR(icon.c_str(), "png").c_str(), nullptr);
        // An opacity of 76 out of 255 is about 30 percent, which lets the lock show through.
        if (picture) picture->setOpacity(76);
    } else if (equip) {
        picture = getShopCCSprite(icon.c_str(), equip->itemId, false, -1);
    } else {
        picture = getShopCCSprite(icon.c_str(), 0, true, entry ? entry->quality : 0);
    }
    if (picture) {
        picture->setPosition(centre);
        holder->addChild(picture, 1);
    }
    const std::string name = entry ? entry->name : std::string();
    if (item) {
        // Items show their count whatever it is; equipment below shows one only for pieces.
        pot::addCountBadge(holder, item->count);
        pot::addNamePlate(holder, name, colourOf(item->color), 11, 2, false);
        return;
    }
    if (entry && entry->type == PotData::kEquipPieceType) pot::addCountBadge(holder, equip->count);
    pot::addNamePlate(holder, name, colourOf(equip->color), 11, 0, true);
    // int3 is the shop id of the gem set in the equipment, and 0 means none. Half the picture's
    // size away from the left and top edges, the mark sits exactly in the corner.
    if (equip->int3 != 0)
        if (Sprite* gem = getCCSprite(FIT_STR("9111", "png").c_str(), nullptr)) {
            const Size g = gem->getContentSize();
            gem->setPosition(g.width / 2, size.height - g.height / 2);
            holder->addChild(gem, 4);
        }
}

bool PotLayer::select(int i) {
    // Everything is cleared first, so a failed selection leaves no old record behind for the
    // buttons to act on.
    selEquip_.reset();
    selItem_.reset();
    selected_ = -1;
    const PotData* pot = PotData::instance();
    if (itemType_ == kItemTypeEquips) {
        if (i < 0 || i >= static_cast<int>(pot->equips.size())) return false;
        // A copy, not a pointer: a list reply may replace the stored records while the popup is
        // still showing this one.
        selEquip_ = *pot->equips[static_cast<size_t>(i)];
    } else {
        if (i < 0 || i >= static_cast<int>(pot->items.size())) return false;
        selItem_ = *pot->items[static_cast<size_t>(i)];
    }
    selected_ = i;
    return true;
}

void PotLayer::gridScrollClick(GridScrollLayer* grid) {
    const ReplyGate::Asking asking(gate_);
    if (!grid) return;
    const int i = grid->getSelectIndex();
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // In this guide step a tap never opens a popup. The step is taken away even when the slot
    // holds nothing to use.
    if (guide->checkGuideIndex(kGuideStorage, 2)) {
        // The guided use: the item at once, no popup; then the close button.
        guide->removeCurGuide();
        guide->rectRightClose();
        // select() comes last, so the copy is made only on the items tab and for an open slot;
        // selItem_ is set once it returns true.
        if (itemType_ == kItemTypeItems && i < openSlots() && select(i))
            GameAction::Instance()->Action4002(selItem_->itemId, 1, nullptr);
        return;
    }
    const int open = openSlots();
    // A locked slot asks for the price of opening everything up to it: with 20 open slots a tap on
    // cell 22 sends 22 - 20 + 1 = 3.
    if (i >= open) {
        GameAction::Instance()->Action1003(1, static_cast<int16_t>(i - open + 1));
        return;
    }
    // The popup is checked before select() runs, because select() would replace the records the
    // open popup works on.
    if (popup_ || !select(i)) return;
    pot::openPopup(this, &popup_);
}

void PotLayer::gridScrollBack(GridScrollLayer* grid) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    if (!grid || !(guide->checkGuideIndex(kGuideEquip, 2) || guide->checkGuideIndex(kGuideStorage, 1))) return;
    // Without a scroll layer the first page is assumed.
    const int page = grid->getCCScrollLayer() ? static_cast<int>(grid->getCCScrollLayer()->getCurrentScreen()) : 0;
    // A page has 3 rows of 6, so the first cell of page 2 is number 36. The guide points at that
    // cell, and at nothing if it does not exist.
    if (SingleGridLayer* first = grid->getCell(page * 18)) {
        const Size s = first->getContentSize();
        // The guide gets the cell's centre in world coordinates, as the cell's own would be
        // relative to the scrolled grid.
        guide->setGuideIndex(first->convertToWorldSpace(Point(s.width / 2, s.height / 2)), s);
    }
}

std::string PotLayer::loadTitle() {
    return CCLocalizedString(selEquip_ ? "EQUIP_ITEM_INFO" : "CUSTOM_ITEM_INFO");
}

void PotLayer::loadItemCard(HeroCardLayer* card) {
    if (!card) return;
    const RmsMarketItemInfo* entry = selEquip_ ? selEquip_->item() : selItem_ ? selItem_->item() : nullptr;
    const std::string icon = entry ? entry->icon : std::string();
    const int itemId = selEquip_ ? selEquip_->itemId : selItem_ ? selItem_->itemId : 0;
    // Only whole equipment gets the full card with coloured name and level; pieces and items fall
    // through to the plain one.
    if (selEquip_ && entry && entry->type != PotData::kEquipPieceType) {
        card->initBgFrame(static_cast<char>(selEquip_->equipByte), true, false);
        card->loadRoleName(entry->name.c_str(), colourOf(selEquip_->color), true);
        card->loadRoleLv(selEquip_->short1);
        card->loadRoleHead(icon.c_str(), false, true, itemId);
        return;
    }
    // Items and pieces: a plain card of their picture.
    card->initBgFrame(selItem_ ? 4 : static_cast<char>(entry ? entry->quality : 0), true, false);
    card->loadRoleHead(icon.c_str(), false, true, itemId);
    if (Node* badge = card->getChildByTag(HeroCardLayer::kTagType)) badge->setVisible(false);
    card->setScale(1);
}

std::string PotLayer::loadItemDesc(ItemInfoLayer* popup) {
    const RmsMarketItemInfo* entry = selEquip_ ? selEquip_->item() : selItem_ ? selItem_->item() : nullptr;
    const std::string name = entry ? entry->name : std::string();
    const std::string description = entry ? entry->description : std::string();
    // For an item the catalogue's int2 fills the number in the text, or 0 when there is no entry.
    if (selItem_) return strFormatChecked(CCLocalizedString("ITEM_IN_POT_INFO"), name, entry ? entry->int2 : 0, description);
    if (!selEquip_) return std::string();
    const EquipInPotInfo& e = *selEquip_;
    // Besides returning the text, this adds a notice and a countdown to the popup when the
    // equipment is being unbound. It should therefore run once for each popup.
    if (e.byte1 == kUnbinding && popup) {
        if (LabelTTF* label = getLabel(CCLocalizedString("CANCEL_BINDING_ING"), nullptr, "Arial", 12, Size(),
                                       gl::TextHAlign::Left)) {
            label->setColor({0, 0, 0});
            label->setAnchorPoint(Point(0, 0));
            label->setPosition(124, 20);
            popup->addChild(label, 1, kTagUnbindingLabel);
        }
        // Stops a countdown left from before, so that timer_ never has to hold two.
        dropTimer();
        if (CCTimerLabel* timer = CCTimerLabel::initTimerLabel(kTimerId)) {
            timer->setDelegate(this);
            timer->setPosition(170, 20);
            popup->addChild(timer, 1);
            // The countdown starts from the int1 copied at the tap, not from a fresh value.
            timer->startTimer(e.int1);
            timer_ = timer;
            // The layer's own reference, apart from the popup's; dropTimer or timerEnd gives it
            // back.
            timer_->retain();
        }
    }
    if (e.int3 != 0) {
        // A gem that the table does not know leaves its name empty but keeps the rest of the text.
        const RmsGemInfo* gem = RmsGemData::instance()->getGemInfoByShopid(e.int3);
        return strFormatChecked(CCLocalizedString("EQUIP_IN_POT_INFO_WITH_GEM"), name, e.text1, e.text2,
                                gem ? gem->name : std::string(), e.int2, description);
    }
    return strFormatChecked(CCLocalizedString("EQUIP_IN_POT_INFO"), name, e.text1, e.text2, e.int2, description);
}

CCButton* PotLayer::button(int op) {
    // The op is stored as the button's tag, which is all that itemInfoCallBack goes by, so every
    // button can share one callback.
    CCButton* b = window_parts::tagged(window_parts::captionButton(this, sel(&PotLayer::itemInfoCallBack),
                                                                   captionOf(op), "20301", "20302", "20303"),
                                       op);
    if (!b) return nullptr;
    // A navigation button whose module is hidden stays visible but cannot be pressed.
    if (const Route* r = routeOf(op); r && RollMenuLayer::checkIsHidden(r->hiddenModule)) b->setDisable(true);
    return b;
}

void PotLayer::initItemBt(ItemInfoLayer* popup) {
    if (!popup) return;
    std::vector<int> ops;
    // Tested first: a picker offers its one button whatever has been selected, and saleRoute_ is
    // left alone because neither wear nor replace reads it.
    if (inPicker()) {
        const bool wear = potEntrance_ == kPotEntranceHeroEquipEmpty || potEntrance_ == kPotEntranceStrengthenEmpty;
        ops.push_back(wear ? kOpWear : kOpReplace);
    } else if (selEquip_) {
        ops = {kOpShowOff, kOpSell};
        if (int bind = bindButtonOf(selEquip_->byte1)) ops.push_back(bind);
        // Sends equipment sales and bind changes through 1120; items below bring their own route
        // in short1.
        saleRoute_ = 2;
    } else if (selItem_) {
        const RmsMarketItemInfo* entry = selItem_->item();
        saleRoute_ = selItem_->short1;
        // The special kinds get just their own buttons. Renaming items have no case of their own
        // here and get the normal use button; itemInfoCallBack tells them apart.
        switch (selItem_->sortGroup) {
            case kItemKindGoto: ops = {kOpGoto}; break;
            case kItemKindBox: ops = {kOpOpen}; break;
            case kItemKindSoul: ops = {kOpSynthesis, kOpDismiss}; break;
            case kItemKindMall: ops = {kOpMall}; break;
            case kItemKindTopChampionship: ops = {kOpTopChampionship}; break;
            case kItemKindUnrealChampionship: ops = {kOpUnrealChampionship}; break;
            default:
                ops = {kOpUse};
                // With short4 at 0x30 the mask leaves 0x10 and the sell button appears; with 0x20
                // it leaves 0 and there is only use.
                if (entry && (entry->short4 & kSellableFlag)) ops.push_back(kOpSell);
                break;
        }
    }
    if (!inPicker()) popup->setItemSeprate(5);
    std::vector<CCButton*> buttons;
    for (int op : ops)
        if (CCButton* b = button(op)) buttons.push_back(b);
    popup->loadItemBt(buttons);
    // The guided choice points at the picker's one button, wear or replace:
    // the step's opening must never be left over the cell under the popup.
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    if (inPicker() && guide->checkGuideIndex(kGuideEquip, 3) && !buttons.empty())
        guide->setGuideIndex(buttons.front());
}

void PotLayer::endGuidedChoice() {
    // Takes away the current guide step first and then, if the guide stands at step 4, marks it as
    // ended.
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->removeCurGuide();
    if (guide->checkGuideIndex(kGuideEquip, 4)) guide->setCurIsEnd(true);
}

void PotLayer::closeCurModelLayer() {
    // The countdown belongs to the closing popup, so it goes first. The selected record is kept on
    // purpose: the reply to a use still reads selItem_ after the popup is gone.
    dropTimer();
    safeRelease(popup_);
}

void PotLayer::dropTimer() {
    if (!timer_) return;
    // The delegate goes before the stop, so stopping cannot lead to timerEnd.
    timer_->setDelegate(nullptr);
    timer_->stopTimer();
    safeRelease(timer_);
}

void PotLayer::closePopup() {
    // Releasing happens in closeCurModelLayer, not here.
    if (popup_) popup_->closeSecModelLayer();
}

void PotLayer::closeWindow() {
    if (TabModelLayer* window = pot::windowOf(this)) window->closeModalLayer(true, true);
}

void PotLayer::itemInfoCallBack(Object* sender) {
    const ReplyGate::Asking asking(gate_);
    auto* pressed = dynamic_cast<Node*>(sender);
    if (!pressed || (!selEquip_ && !selItem_)) return;
    // Some branches close the popup and the window around this layer, so it is kept alive until
    // the method returns.
    RetainGuard<PotLayer> keep(this);
    const int op = pressed->getTag();
    // Copied out before any branch closes something, so the pointers passed to the requests stay
    // valid throughout the call.
    const std::string storageId = selEquip_ ? selEquip_->storageId : selItem_->storageId;
    const int32_t count = selEquip_ ? selEquip_->count : selItem_->count;
    const int32_t itemId = selEquip_ ? selEquip_->itemId : selItem_->itemId;
    const int kind = selItem_ ? selItem_->sortGroup : 0;
    GameAction* action = GameAction::Instance();
    switch (op) {
        case kOpSell:
            // Route 1 sells by item id, route 2 by storage id and count; any other value sends
            // nothing.
            if (saleRoute_ == 1) action->Action4006(2, itemId);
            else if (saleRoute_ == 2) action->Action1120(1, storageId.c_str(), count);
            return;
        case kOpReceived:
        case kOpBind:
        case kOpUnbind:
        case kOpCancelUnbind:
            // The op itself goes out as the first argument, so changing the value of one of these
            // four constants changes the request.
            if (saleRoute_ == 2) action->Action1120(static_cast<uint8_t>(op), storageId.c_str(), count);
            return;
        case kOpUse:
            // Renaming needs a text first: the popup makes way for the name window, and
            // setNameBack reloads the list when that is done.
            if (kind == kItemKindRename) {
                closePopup();
                if (SetNameLayer* rename = SetNameLayer::create(itemId)) {
                    rename->setTarget(this);
                    rename->setSelector(sel(&PotLayer::setNameBack));
                }
                return;
            }
            action->Action4002(itemId, 1, nullptr);
            return;
        case kOpShowOff: action->Action2013(storageId.c_str()); return;
        case kOpOpen:
        // Opening a box and joining souls are plain uses to the server; only the handling of the
        // reply treats a box differently.
        case kOpSynthesis: action->Action4002(itemId, 1, nullptr); return;
        // Takes the 4006 request directly, without asking saleRoute_.
        case kOpDismiss: action->Action4006(2, itemId); return;
        case kOpMall:
        case kOpUnrealChampionship:
        case kOpTopChampionship:
        case kOpGoto:
            if (const Route* r = routeOf(op)) {
                // Popup and window are closed before the new module opens, so that it does not
                // come up underneath them.
                closePopup();
                closeWindow();
                MainCityScene::openModelByModelId(r->module);
            }
            return;
        case kOpWear:
            endGuidedChoice();
            // Mode 1 fills an empty slot, so the old storage id is empty; replacing sends mode 2
            // with the id of what is worn now.
            action->Action1046(1, cardBitId_, "", storageId.c_str(), 0);
            return;
        case kOpReplace:
            // Unlike wear, a replacement ends the guide only when it has reached step 4.
            if (NewbieGuideLayer::instance()->checkGuideIndex(kGuideEquip, 4)) endGuidedChoice();
            action->Action1046(2, cardBitId_, oldStorageId_.c_str(), storageId.c_str(), 0);
            return;
        default: return;
    }
}

void PotLayer::timerEnd(CCTimerLabel*) {
    // The countdown has run out by itself, so only the reference is given back. The popup may be
    // closed already, hence the check that follows.
    safeRelease(timer_);
    if (!popup_) return;
    if (auto* b = dynamic_cast<CCButton*>(popup_->getChildByTag(kOpCancelUnbind))) {
        // The same button stays in place. Since itemInfoCallBack goes by the tag, the new tag
        // alone changes what a press does; the caption has to follow it.
        b->setTag(kOpUnbind);
        b->setString(CCLocalizedString(captionOf(kOpUnbind)));
    }
    popup_->removeChildByTag(kTagUnbindingLabel, true);
}

void PotLayer::openPot(const std::string& text) {
    pot::openConfirm(this, &alert_, text);
}

void PotLayer::pressSure(CCAlertLayer*) {
    const ReplyGate::Asking asking(gate_);
    if (!grid_) return;
    // Slot and limit are read again at the moment of confirming, with the same count as in
    // gridScrollClick. If the slot has been opened meanwhile, nothing is bought.
    const int i = grid_->getSelectIndex();
    const int open = openSlots();
    if (i >= open) GameAction::Instance()->Action1007(static_cast<int16_t>(i - open + 1));
}

void PotLayer::pressClose(CCAlertLayer* alert) {
    pot::forgetAlert(alert, &alert_);
}

void PotLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Asking asking(gate_);
    if (!gate_.hear(msg)) return;
    const int id = msg->cmd;
    // The list is drawn from PotData, so nothing is read from the message here and no toast
    // follows.
    if (id == kReplyList) {
        loadGridLayer();
        return;
    }
    ReplyResult result;
    bool tip = true;
    switch (id) {
        case kReplyPrice:
            result = readResult(msg);
            // The message is the question to confirm, so it goes into the alert and not into a
            // toast; an empty one opens nothing.
            openPot(result.message);
            tip = false;
            break;
        case kReplyBuy:
            result = readResult(msg);
            msg->read_short();
            msg->read_int();
            break;
        case kReplyWear: {
            result = readResult(msg);
            tip = false;
            if (result.ok()) {
                const PotEntrance entrance = potEntrance_;
                RetainGuard<PotLayer> keep(this);
                closePopup();
                closeWindow();
                // Makes the caller fetch its data again: 1045 for the hero entrances, 1012 for the
                // strengthening ones.
                if (entrance == kPotEntranceHeroEquipEmpty || entrance == kPotEntranceHeroEquipWorn)
                    GameAction::Instance()->Action1045(0);
                else if (entrance == kPotEntranceStrengthenEmpty || entrance == kPotEntranceStrengthenWorn)
                    GameAction::Instance()->ActionRequest(1012);
            }
            // The message is held back while the equip guide stands at step 4.
            if (!NewbieGuideLayer::instance()->checkGuideIndex(kGuideEquip, 4)) pot::toast(result.message);
            break;
        }
        case kReplyExchange:
        case kReplyShowOff:
            result = readResult(msg);
            break;
        case kReplyBind:
            // The rest (two ints, a text, two ints, a short, two texts, a
            // byte) is not used.
            result = readResult(msg);
            break;
        case kReplyUse: {
            // The rename popup answers its own card.
            if (selItem_ && selItem_->sortGroup == kItemKindRename) return;
            result = readResult(msg);
            // Two numbers come before the gained items. They are not used, but they must be read,
            // or the list would start at the wrong place.
            msg->read_int();
            msg->read_int();
            const std::vector<_MOVE_ITEM_INFO_> gained = readItemGainList(msg);
            // An opened box plays an effect in the middle of the screen and shows the gained items
            // moving, in place of the toast. A failed opening keeps the toast.
            if (result.ok() && selItem_ && selItem_->sortGroup == kItemKindBox) {
                tip = false;
                if (Sprite* effect = getEffectSprite("491005001", 7, 0.15f)) {
                    const Size win = Director::instance()->getWinSize();
                    effect->setPosition(win.width / 2, win.height / 2);
                    addChild(effect, 10);
                }
                publicMoveItem(gained);
            }
            break;
        }
        case kReplySell:
            result = readResult(msg);
            msg->read_int();
            msg->read_int();
            break;
        default:
            // Other commands end here, without a toast or a reload.
            return;
    }
    // Success changes the stored goods, so the list is fetched again and the popup, whose copy is
    // now out of date, is closed. After a failure the popup stays open for another try.
    if (result.ok() && !inPicker()) {
        sendAction1010(0);
        closePopup();
    }
    if (tip) pot::toast(result.message);
}
