/*
 * Shows the skills held in SkillData as a paged grid and lets the player wear or level the one
 * tapped. Each list reply rebuilds the grid; a tap copies the skill into manual_, and the popup's
 * title, card, text and button callbacks then work from that copy. potEntrance_ decides which
 * button the popup gets, while cardBit_ and methodIndex_ go out with the wear request, so all
 * three have to be set before the player picks. A successful wear reply closes popup and window
 * and requests the caller's data; levelling opens its own window, whose return callback asks for
 * the list again.
 */
#include "game/GameUI/PotModel/MethodPotLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"
#include "game/GameUI/PotModel/PotHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsSkillData.h"
#include "game/data/SkillData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Null for any index outside the list, including the -1 that selected_ starts with. The pointer
// leads into the list itself, so use it at once and copy the record if it has to outlive a reload.
const SkillInfo* manualAt(int i) {
    const auto& skills = SkillData::instance()->skills;
    return i >= 0 && i < static_cast<int>(skills.size()) ? &skills[static_cast<size_t>(i)] : nullptr;
}

// The owned skill has no picture or description of its own here; int1 is the key to the catalogue
// entry that has them. Callers check for null.
const RmsMarketItemInfo* catalogueOf(const SkillInfo& manual) {
    return RmsMarketItemData::instance()->getRmsMarketItemInfo(manual.int1);
}

}  // namespace

MethodPotLayer* MethodPotLayer::create() {
    return createWithInit(new MethodPotLayer(), [](MethodPotLayer* l) { return l->init(); });
}

MethodPotLayer::~MethodPotLayer() {
    // The popup holds this layer as its delegate, so it has to be cut loose before the layer is
    // gone.
    pot::dropPopup(&popup_);
}

bool MethodPotLayer::init() {
    if (!Layer::init()) return false;
    pot::addStorageBoxes(this);
    // The 90 is only a starting count; loadGridLayer replaces it with the size of the list.
    grid_ = pot::makeStorageGrid(this, 90);
    if (!grid_) return false;
    grid_->setPosition(0, 0);
    addChild(grid_, 1);
    return true;
}

void MethodPotLayer::onEnter() {
    // Entering joins the network handling after the base class has entered, and onExit undoes the
    // two in the opposite order.
    Layer::onEnter();
    IntoDealNetCommand();
}

void MethodPotLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void MethodPotLayer::loadGridLayer() {
    if (!grid_) return;
    const int count = static_cast<int>(SkillData::instance()->skills.size());
    // The number of cells follows the list, so the old cells go first, then the new count and cell
    // size are set, and only then is the grid built from them.
    grid_->removeGridScroll(false);
    grid_->setAllCount(count);
    grid_->setGridSize(pot::cellSize());
    grid_->initGridScroll(true);
    // emptyLabel_ remembers the label, so a second empty list does not lay another one over it.
    if (count == 0 && !emptyLabel_) {
        LabelTTF* label = getLabel(CCLocalizedString("NO_METHOD_IN_HOUSE_DESC"), nullptr, "Arial", 14, Size(),
                                   gl::TextHAlign::Center);
        if (label) {
            label->setColor({0, 0, 0});
            label->setPosition(Director::instance()->getWinSize().width / 2, 160);
            addChild(label, 2);
            emptyLabel_ = label;
        }
    }
}

void MethodPotLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int i) {
    const SkillInfo* manual = manualAt(i);
    const RmsMarketItemInfo* entry = manual ? catalogueOf(*manual) : nullptr;
    // A skill without a catalogue entry leaves its cell bare rather than failing.
    if (!cell || !entry) return;
    const Size size = cell->getContentSize();
    if (Sprite* icon = getShopCCSprite(entry->icon.c_str(), 0, true, entry->quality)) {
        icon->setPosition(size.width / 2, size.height / 2);
        cell->addChild(icon);
    }
    pot::addNamePlate(cell, entry->name, getCCC3ByColorId(static_cast<unsigned char>(entry->quality)), 11, 0, true);
}

void MethodPotLayer::gridScrollClick(GridScrollLayer* grid) {
    if (!grid) return;
    selected_ = grid->getSelectIndex();
    const SkillInfo* manual = manualAt(selected_);
    // While a popup is open a tap must not touch manual_, since the popup's buttons act on it.
    if (!manual || popup_) return;
    // Copied before the popup opens, because the popup's callbacks read manual_ and a list reply
    // may replace the records meanwhile.
    manual_ = *manual;
    pot::openPopup(this, &popup_);
}

std::string MethodPotLayer::loadTitle() {
    return CCLocalizedString("ATTR_OF_METHOD");
}

void MethodPotLayer::loadItemCard(HeroCardLayer* card) {
    const RmsMarketItemInfo* entry = manual_ ? catalogueOf(*manual_) : nullptr;
    if (!card || !entry) return;
    card->initBgFrame(static_cast<char>(entry->quality), true, false);
    card->loadRoleHead(entry->icon.c_str(), false, true, entry->id);
    // The card is reused from the heroes, and its type badge has no meaning for a skill, so it is
    // hidden when the card has one.
    if (Node* badge = card->getChildByTag(HeroCardLayer::kTagType)) badge->setVisible(false);
    card->setScale(1);
}

std::string MethodPotLayer::loadItemDesc(ItemInfoLayer*) {
    if (!manual_) return std::string();
    const RmsMarketItemInfo* entry = catalogueOf(*manual_);
    // The effect texts depend on both the method and its level, so this second table is looked up
    // by the pair; if either record is missing the description stays empty.
    const RmsSkillInfo* level = RmsSkillData::instance()->getRmsSkillInfoByIdAndLv(manual_->methodId, manual_->level);
    if (!entry || !level) return std::string();
    // The arguments have to keep the order of the placeholders in the localised text: name, level,
    // two effect texts, description.
    return strFormatChecked(CCLocalizedString("DESC_OF_METHOD"), entry->name, manual_->level, level->text1,
                            level->text2, entry->description);
}

void MethodPotLayer::initItemBt(ItemInfoLayer* popup) {
    if (!popup || !manual_) return;
    CCButton* button = nullptr;
    switch (potEntrance_) {
        // An empty slot and a worn one lead to the same callback and the same 1701 request; only
        // the caption differs.
        case kPotEntranceHeroManualEmpty:
        case kPotEntranceManualEmpty:
            button =
                window_parts::tagged(window_parts::captionButton(this, sel(&MethodPotLayer::btnBackEquip),
                                                                 "EQUIPMENTTITLE", "20301", "20302", "20303"),
                                     0);
            break;
        case kPotEntranceHeroManualWorn:
        case kPotEntranceManualWorn:
            button =
                window_parts::tagged(window_parts::captionButton(this, sel(&MethodPotLayer::btnBackEquip),
                                                                 "REPLACE", "20301", "20302", "20303"),
                                     0);
            break;
        default:
            // Levelling only for a manual that may level up.
            if (manual_->byte4 != 0)
                button = window_parts::tagged(
                    window_parts::captionButton(this, sel(&MethodPotLayer::btnBackUpgrade), "UPGRADE",
                                                "20301", "20302", "20303"),
                    0);
            break;
    }
    // No button is handed over when the skill may not level up, and the popup then only informs.
    if (button) popup->loadItemBt(button);
}

void MethodPotLayer::closeCurModelLayer() {
    // Gives back the reference taken when the popup opened. gridScrollClick refuses new popups for
    // as long as popup_ is set.
    safeRelease(popup_);
}

void MethodPotLayer::closePopup() {
    // Only asks the popup to close; releasing it is left to closeCurModelLayer, so the reference
    // is not given back twice.
    if (popup_) popup_->closeSecModelLayer();
}

void MethodPotLayer::btnBackEquip(Object*) {
    const ReplyGate::Asking asking(gate_);
    // The skill is identified to the server by its name, together with the slot given by cardBit_
    // and methodIndex_.
    if (manual_) GameAction::Instance()->Action1701(cardBit_, methodIndex_, manual_->name.c_str());
}

void MethodPotLayer::btnBackUpgrade(Object*) {
    if (!manual_) return;
    // Holds the layer until the end of the method, as closing windows may drop other references to
    // it.
    RetainGuard<MethodPotLayer> keep(this);
    if (MethodUpLayer* levelling = MethodUpLayer::create(manual_->name)) {
        // The levelling window is told which storage window to close, and gets this layer as the
        // target to call when it is done.
        levelling->setWindowToClose(pot::windowOf(this));
        levelling->setTarget(this);
        levelling->setSelecter(sel(&MethodPotLayer::btnBackReturn));
    }
    closePopup();
}

void MethodPotLayer::btnBackReturn(Object*) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->ActionRequest(kReplyList);
}

void MethodPotLayer::cmdHandle(ByteArray* msg) {
    // Replies the gate does not accept are dropped before anything is read from them.
    if (!gate_.hear(msg)) return;
    if (msg->cmd == kReplyList) {
        loadGridLayer();
        return;
    }
    if (msg->cmd != kReplyWear) return;
    RetainGuard<MethodPotLayer> keep(this);
    const ReplyResult result = readResult(msg);
    // On failure popup and window stay open, so the player can choose again; only the message is
    // shown.
    if (result.ok()) {
        // Taken before the closing calls, so the choice of the follow-up request does not depend
        // on the state they leave behind.
        const PotEntrance entrance = potEntrance_;
        closePopup();
        if (TabModelLayer* window = pot::windowOf(this)) window->closeModalLayer(true, true);
        // The two kinds of caller show different data: the hero entrances are refreshed with 1045,
        // the manual entrances with 1710.
        if (entrance == kPotEntranceHeroManualEmpty || entrance == kPotEntranceHeroManualWorn)
            GameAction::Instance()->Action1045(0);
        else if (entrance == kPotEntranceManualEmpty || entrance == kPotEntranceManualWorn)
            GameAction::Instance()->ActionRequest(1710);
    }
    pot::toast(result.message);
}
