/*
 * Shows the player's cards in a strip, the chosen card's equipment slots beside it, and a panel
 * for the chosen slot. Entering the layer requests the cards, and their reply fills the strip and
 * shows a card. The slot layer then reports its selection, which sets storageId_ and slotType_ and
 * leads to strengthening details, a gem grid or an empty-slot hint, depending on mounted_ and the
 * slot. The buttons send requests built from those two fields through gate_, and cmdHandle takes
 * the replies, in most cases by asking for fresh data.
 */
#include "game/GameUI/EquipModel/EquipUpLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Array.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Card1012Data.h"
#include "game/data/GemMountedData.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsMartialData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

const Rect kStripRect(8, 212, 464, 72);
constexpr ccColor3B kPanelText{94, 48, 13};
constexpr ccColor3B kGold{245, 229, 169};
constexpr short kGuideStrengthen = 1100;
constexpr short kGuideWear = 1050;
constexpr short kGuideClose = 130;
constexpr int kGuideGeneral = 4017;
constexpr int kGemTabOfStorage = 3;

// Can return null when no guide exists, so callers test it. Code that has to put up a new guide
// uses instance() instead.
NewbieGuideLayer* guide() { return NewbieGuideLayer::existing(); }

// Types without a text give null, and the empty slot's panel then shows just the wear button.
const char* slotHint(int type) {
    switch (type) {
        case 1: return "DESC_OF_WUQI";
        case 2: return "DESC_OF_YIFU";
        case 4: return "DESC_OF_KUZI";
        case 7: return "DESC_OF_YAODAI";
        default: return nullptr;
    }
}

// With the default anchor the point is the text's top left corner. An anchor of (1, 1) makes it
// the top right one, so a caption ends at the x where its value begins.
LabelTTF* text(Node* parent, const std::string& s, const Point& at, const ccColor3B& colour = wp::kBlack,
               const Point& anchor = Point(0, 1)) {
    return wp::addLabel(parent, s, "Arial", 12, colour, {.at = at, .anchor = anchor});
}

}  // namespace

bool EquipUpLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    equipLayer_ = EquipLayer::create();
    if (equipLayer_) {
        equipLayer_->setDelegate(this);
        equipLayer_->setPosition(10, 5);
        // Stays hidden until showCard has a card to put in it.
        equipLayer_->setVisible(false);
        addChild(equipLayer_, 1);
    }
    strip_ = SingleScrollLayer::create();
    if (strip_) {
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setNeedArrow(false);
        strip_->setShowRect(kStripRect);
        addChild(strip_, 1);
    }
    const Size panel(0.53f * win.width, win.height - 120);
    wp::addBox(this, "1009", panel, {.at = Point(win.width - 6, 7), .anchor = Point(1, 0)});
    // The content node lies exactly over the box but apart from it, so removeAllChildren can empty
    // the panel and leave its background standing.
    panel_ = Node::create();
    panel_->setContentSize(panel);
    panel_->setAnchorPoint(Point(1, 0));
    panel_->setPosition(win.width - 6, 7);
    addChild(panel_, 1);
    return true;
}

void EquipUpLayer::onEnter() {
    // Reply handling is switched on before the request goes out, so its answer finds this layer
    // listening. The cards are requested on each entry, which also picks up changes made while the
    // layer was away.
    IntoDealNetCommand();
    Layer::onEnter();
    sendCards();
}

void EquipUpLayer::onExit() {
    // The popup is put up by its own show call and is not a child of this layer, so it has to be
    // dismissed here or it would outlast the layer.
    if (gemPopup_) {
        gemPopup_->dimiss(0);
        gemPopup_ = nullptr;
    }
    LeaveNetCommand();
    Layer::onExit();
}

void EquipUpLayer::sendCards() {
    gate_.send([] { GameAction::Instance()->ActionRequest(kReplyCards); });
}

// Null when the layer's direct parent is not an EquipModel, so callers check before using it.
EquipModel* EquipUpLayer::window() const { return dynamic_cast<EquipModel*>(getParent()); }

const CardInfo* EquipUpLayer::shownCard() const { return equipLayer_ ? equipLayer_->getCardInfo() : nullptr; }

// ------------------------------------------------------------------ mode and strip

void EquipUpLayer::setIsMounted(bool mounted) {
    // Selecting the current slot again makes the slot layer report it once more, and the panel is
    // rebuilt for the new mode. Before a card is shown there is nothing to report.
    mounted_ = mounted;
    if (equipLayer_ && equipLayer_->getCardInfo()) equipLayer_->setSelectedIndex(equipLayer_->getSelectedIndex());
}

void EquipUpLayer::loadSingleScroll() {
    if (!strip_) return;
    const int count = static_cast<int>(Card1012Data::instance()->cards.size());
    // The new list can be shorter than the last one: with index 4 selected and 3 cards left, the
    // choice goes back to 0. With no cards at all, showCard rejects index 0 and returns.
    if (selected_ >= count) selected_ = 0;
    strip_->setIsOnlyShow(true);
    strip_->setSelectIndex(selected_);
    strip_->loadSingleScroll(count, kSingleChooseMarker, false);
    showCard(selected_);
}

void EquipUpLayer::setSelectGenarl(int generalId) {
    const std::vector<CardInfo>& cards = Card1012Data::instance()->cards;
    // Index 0 stands if no card has this general; otherwise the first match is taken. The strip
    // and the slots are then loaded around that choice.
    selected_ = 0;
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].generalId == generalId) {
            selected_ = static_cast<int>(i);
            break;
        }
    loadSingleScroll();
}

void EquipUpLayer::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    const std::vector<CardInfo>& cards = Card1012Data::instance()->cards;
    // An index outside the card list, or a card whose general is not found, leaves the strip cell
    // empty.
    if (!cell || index < 0 || index >= static_cast<int>(cards.size())) return;
    const CardInfo& card = cards[static_cast<size_t>(index)];
    const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(card.generalId);
    if (!general) return;
    // A strip cell's children stand around its middle; its size is the head's.
    if (Sprite* head = getHeadCCSprite(general->headImage.c_str(), card.generalId, false, -1, 0)) {
        head->setPosition(0, 0);
        cell->addChild(head, 1);
        cell->setContentSize(head->getContentSize());
    }
}

void EquipUpLayer::singleScrollClick(SingleScrollLayer* strip) {
    if (strip) showCard(strip->getSelectIndex());
}

// Puts a card into the slot layer and brings the panel in line with it. An index outside the list
// changes nothing, not even selected_.
void EquipUpLayer::showCard(int index) {
    std::vector<CardInfo>& cards = Card1012Data::instance()->cards;
    if (!equipLayer_ || index < 0 || index >= static_cast<int>(cards.size())) return;
    selected_ = index;
    CardInfo& card = cards[static_cast<size_t>(index)];
    equipLayer_->setVisible(true);
    // The address passed points into the cards vector and holds only until that vector is
    // refilled, so a new list needs a new call.
    equipLayer_->initLoad(&card, true, false);
    // Read before the guide may choose a slot. If none was selected, the guide's own selection is
    // already the first report and the last line has nothing to repeat.
    const bool wasSet = equipLayer_->getSelectedIndex() >= 0;
    NewbieGuideLayer* g = guide();
    if (g && MainCityData::instance()->pendingGuideId == kGuideStrengthen) {
        // The guide points at strengthening: a slot that holds a piece first.
        for (int e = 0; e < EquipLayer::kEquipSlots; ++e)
            if (EquipLayer::findPiece(card, EquipLayer::slotType(e))) {
                equipLayer_->setSelectedIndex(e);
                break;
            }
    }
    if (wasSet) equipLayer_->setSelectedIndex(equipLayer_->getSelectedIndex());
}

// ------------------------------------------------------------------ slot reports

void EquipUpLayer::notifyEquipLayerToStorageId(std::string storageId) { storageId_ = std::move(storageId); }

// Takes the report of a filled slot. Strengthening details are drawn at once from the arguments,
// while gem mode asks the server and leaves the panel until kReplyGems brings loadMountedInfo.
void EquipUpLayer::notifyEquipLayerToInfo(const RmsMarketItemInfo* item, const EquipInfo* piece) {
    if (mounted_) {
        if (grid_ || panel_) {
            // The id comes from notifyEquipLayerToStorageId, which has to be called before this
            // report. The lambda holds the local by reference, so send must run it before
            // returning.
            const std::string id = storageId_;
            gate_.send([&id] { GameAction::Instance()->Action1232(id.c_str()); });
        }
        if (piece) slotType_ = piece->equipType;
        return;
    }
    loadEquipInfo(item, piece);
}

void EquipUpLayer::notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType type) {
    NewbieGuideLayer* g = guide();
    if (g && g->checkGuideIndex(kGuideClose, 1)) {
        g->removeCurGuide();
        g->setCurIsEnd(true);
        gate_.send([] { GameAction::Instance()->Action1071(1, kGuideClose); });
    }
    if (!panel_) return;
    // The grid and the mount button live in the panel and go with its children. Their pointers
    // must be cleared in the same step, or btnMount and gridScrollClick would use dead nodes.
    panel_->removeAllChildren();
    grid_ = nullptr;
    mount_ = nullptr;
    const Size ps = panel_->getContentSize();
    // Gem mode has one text for every empty slot, while strengthening has a hint by slot type.
    const char* key = mounted_ ? "NO_EQUIP_TO_GEM" : slotHint(type);
    if (key)
        wp::addLabel(panel_, CCLocalizedString(key), "Arial", 12, kPanelText,
                     {.at = Point(ps.width / 2, ps.height / 2 + 20)}, 0.8f * ps.width, gl::TextHAlign::Center);
    if (CCButton* wear = wp::tagged(wp::captionButton(this, sel(&EquipUpLayer::buttonback), "EQUIPMENTTITLE",
                                                      "20301", "20302", "20303"),
                                    kTagWear)) {
        wear->setPosition(ps.width - 0.52f * wear->getContentSize().width, 30);
        panel_->addChild(wear, 1);
        if (g && g->checkGuideIndex(kGuideWear, 1)) g->setGuideIndex(wear);
    }
    // Kept for the wear button, whose handler passes it to the pot window as the kind of piece
    // wanted.
    slotType_ = type;
}

// Fills the panel for a worn piece: current values on top, next level's values and cost below,
// buttons at the right. A missing item or piece leaves the old content in place.
void EquipUpLayer::loadEquipInfo(const RmsMarketItemInfo* item, const EquipInfo* piece) {
    if (!panel_ || !item || !piece) return;
    slotType_ = piece->equipType;
    panel_->removeAllChildren();
    grid_ = nullptr;
    mount_ = nullptr;
    const Size ps = panel_->getContentSize();
    float x0 = 12;
    if (Sprite* frame = wp::addPicture(panel_, "20101", {.at = Point(10, 190), .anchor = Point(0, 1)})) {
        const Size fs = frame->getContentSize();
        if (Sprite* icon = getShopCCSprite(item->icon.c_str(), item->id, false, -1)) {
            icon->setPosition(fs.width / 2, fs.height / 2);
            frame->addChild(icon);
        }
        // The texts start 2 to the right of the frame, which itself stands at 10: a frame 50 wide
        // gives 10 + 50 + 2 = 62. Without the picture they start at 12.
        x0 = 10 + fs.width + 2;
    }
    text(panel_, strFormatChecked("%s LV%d", item->name, piece->level()), Point(x0, 190));
    text(panel_, piece->firstAttribute(), Point(x0, 170));
    text(panel_, piece->secondAttribute(), Point(x0, 150));
    text(panel_, CCLocalizedString("TITLE_OF_UPGRADE_ONE_LEVEL"), Point(x0, 120), wp::kBrown, Point(1, 1));
    text(panel_, piece->nextFirstAttribute(), Point(x0, 120));
    text(panel_, piece->nextSecondAttribute(), Point(x0, 100));
    text(panel_, CCLocalizedString("UPGOLD"), Point(x0, 80), wp::kBrown, Point(1, 1));
    text(panel_, strFormat("%d", piece->upgradeGold()), Point(x0, 80));
    if (CCLabelExtHTML* note = CCLabelExtHTML::create(CCLocalizedString("DESC_OF_RETURN_ALL_COIN_OF_EQUIP"),
                                                      Size(120, 0), 0, "Arial", 12, wp::kWhite)) {
        note->setAnchorPoint(Point(0, 1));
        note->setPosition(x0 - 48, 80 - 20);
        panel_->addChild(note);
    }
    // The three buttons share buttonback as their handler, which tells them apart by these tags.
    const struct {
        const char* key;
        int tag;
        float y;
    } buttons[] = {{"STRENGTITLE", kTagStrengthen, 110}, {"REPLACE", kTagReplace, 70}, {"TO_UNLOAC", kTagUnload, 30}};
    for (const auto& b : buttons) {
        CCButton* button =
            wp::tagged(wp::captionButton(this, sel(&EquipUpLayer::buttonback), b.key, "20301", "20302", "20303"), b.tag);
        if (!button) continue;
        button->setPosition(ps.width - 0.52f * button->getContentSize().width, b.y);
        panel_->addChild(button, 1);
        if (b.tag != kTagStrengthen) continue;
        const RmsMartialInfo* level =
            RmsMartialData::instance()->getRmsMartialInfoByLevel(MainCityData::instance()->level);
        // The player's level sets the cap: at a cap of 20, a piece of level 19 can still be
        // strengthened and one of level 20 cannot. If no entry is found for the player's level,
        // the button stays enabled.
        if (level && piece->level() >= level->equipLevelCap()) {
            button->setDisable(true);
        } else if (MainCityData::instance()->pendingGuideId == kGuideStrengthen) {
            // The guide points only at a button that can be pressed. The pending id is cleared
            // once it is shown, whereas a disabled button leaves the id waiting.
            NewbieGuideLayer* g = NewbieGuideLayer::instance();
            g->setHandFlipY(false);
            g->setFaceToLeft(false);
            g->setTouchAnyWhere(false);
            g->setGuideIndex(button);
            MainCityData::instance()->pendingGuideId = -1;
        }
    }
}

void EquipUpLayer::buttonback(Object* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    NewbieGuideLayer* g = guide();
    if (g) g->removeCurGuide();
    const CardInfo* card = shownCard();
    // The requests below capture this copy by reference, which works as long as send calls the
    // lambda before it returns.
    const std::string id = storageId_;
    switch (button->getTag()) {
        case kTagStrengthen:
            gate_.send([&id] { GameAction::Instance()->Action1013(id.c_str()); });
            break;
        case kTagReplace:
            // Replacing hands over the storage id of the worn piece. Wearing into an empty slot
            // passes an empty id below, since there is no piece to take off.
            if (card) PotModel::enterPotModelEquip(kPotEntranceStrengthenWorn, slotType_, id, card->cardId);
            break;
        case kTagUnload:
            gate_.send([&id] { GameAction::Instance()->Action1046(4, 0, id.c_str(), "", 0); });
            break;
        case kTagWear:
            if (g && g->checkGuideIndex(kGuideWear, 2)) {
                // The guide is ended and reported before the pot window opens.
                g->setCurIsEnd(true);
                gate_.send([] { GameAction::Instance()->Action1071(6, kGuideWear); });
            }
            if (card) PotModel::enterPotModelEquip(kPotEntranceStrengthenEmpty, slotType_, std::string(), card->cardId);
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------ gems

bool EquipUpLayer::gemAt(int i, int* itemId, int* count, bool* mounted) const {
    // Treats the two gem lists as one, mountedA first. With 2 gems in mountedA and 3 in mountedB,
    // index 1 is mountedA[1] and counts as mounted, index 3 is mountedB[1] and does not, and index
    // 5 returns false. On false the outputs are left untouched.
    const GemMountedData* gems = GemMountedData::instance();
    const int inPiece = static_cast<int>(gems->mountedA.size());
    const GemMountedInfo* g = nullptr;
    if (i >= 0 && i < inPiece) g = &gems->mountedA[static_cast<size_t>(i)];
    else if (i >= inPiece && i - inPiece < static_cast<int>(gems->mountedB.size()))
        g = &gems->mountedB[static_cast<size_t>(i - inPiece)];
    if (!g) return false;
    *itemId = g->int1;
    *count = g->int2;
    *mounted = i < inPiece;
    return true;
}

void EquipUpLayer::loadMountedInfo() {
    if (!panel_) return;
    panel_->removeAllChildren();
    grid_ = nullptr;
    mount_ = nullptr;
    const Size ps = panel_->getContentSize();
    const GemMountedData* gems = GemMountedData::instance();
    const int count = static_cast<int>(gems->mountedA.size() + gems->mountedB.size());
    // The grid and the mount button stay null here, and the click handlers check for that.
    if (count == 0) {
        wp::addLabel(panel_, CCLocalizedString("NO_EQUIP_GEM"), "Arial", 12, wp::kBrown,
                     {.at = Point(ps.width / 2, ps.height / 2)});
        return;
    }
    wp::addLabel(panel_, CCLocalizedString("GEM_MOUNTED_DESC"), "Arial", 12, wp::kBrown,
                 {.at = Point(6, ps.height - 4), .anchor = Point(0, 1)});
    // This picture is only measured, to give the cells their size, and is not added to the panel.
    Sprite* slot = picture("20101");
    const Size cell = slot ? slot->getContentSize() : Size(50, 50);
    grid_ = GridScrollLayer::create();
    if (grid_) {
        const float area = ps.width - 12;
        grid_->setMustParameters(Rect(6, 36, area, 144), 2, 3, count, kScrollTypeHorizontal, false);
        grid_->setGridSize(cell);
        // Three cells across leave four gaps, each at most 16. In an area 210 wide, cells of 50
        // give (210 - 150) / 4 = 15; in one 242 wide the result would be 23 and is held at 16.
        grid_->setHorizntalDisW(static_cast<int>(std::min(16.0f, (area - 3 * cell.width) / 4)));
        grid_->setVerticalDisH(static_cast<int>(std::min(16.0f, (144 - 2 * cell.height) / 2)));
        grid_->setDisStartY(2);
        grid_->setNeedArrow(false);
        grid_->setNeedPage(false);
        grid_->setIsShowTip(true);
        grid_->setChooseType(kChooseTypeMoving);
        // The delegate and the first selection are set before initGridScroll, so they are in place
        // for any callback it makes.
        grid_->setDelegate(this);
        grid_->setSelectIndex(0);
        panel_->addChild(grid_, 1);
        grid_->initGridScroll(false);
    }
    if (CCButton* pot = wp::captionButton(this, sel(&EquipUpLayer::btnBackToPot), "GEM_POT")) {
        pot->setScale(0.8f);
        // The content size does not include the scale, so it is multiplied by 0.8 to place the
        // button by its visible size: a button 100 wide counts as 80.
        const Size bs = pot->getContentSize() * 0.8f;
        pot->setPosition(bs.width / 2 + 6, bs.height / 2 + 4);
        panel_->addChild(pot, 1);
    }
    mount_ = wp::captionButton(this, sel(&EquipUpLayer::btnMount), "MOUNT_GEM");
    if (mount_) {
        mount_->setScale(0.8f);
        const Size bs = mount_->getContentSize() * 0.8f;
        mount_->setPosition(ps.width - 6 - bs.width / 2, bs.height / 2 + 4);
        panel_->addChild(mount_, 1);
    }
    // Called by hand so that caption and operation fit the gem selected at the start. It has to
    // follow the creation of the mount button, which it changes.
    gridScrollClick(grid_);
}

void EquipUpLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    int itemId = 0, count = 0;
    bool mounted = false;
    if (!cell || !gemAt(index, &itemId, &count, &mounted)) return;
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
    if (!item) return;
    Sprite* icon = getShopCCSprite(item->icon.c_str(), 0, true, item->quality);
    if (!icon) return;
    const Size cs = icon->getContentSize();
    // The cell takes the icon's size, and the name plate, mark and count below are placed from
    // that.
    cell->setContentSize(cs);
    icon->setPosition(cs.width / 2, cs.height / 2);
    cell->addChild(icon);
    if (Sprite* plate = wp::addPicture(cell, "8002", {.at = Point(cs.width / 2, 2), .anchor = Point(0.5f, 1), .z = 1})) {
        const Size pl = plate->getContentSize();
        wp::addLabel(plate, item->name, "Arial", 12, getCCC3ByColorId(static_cast<unsigned char>(item->quality)),
                     {.at = Point(pl.width / 2, pl.height / 2)});
    }
    // A mounted gem gets a mark in the top right corner and no count, so the rest is for gems not
    // yet mounted.
    if (mounted) {
        if (Sprite* mark = picture("9111")) {
            const Size ms = mark->getContentSize();
            mark->setPosition(cs.width - ms.width / 2 - 2, cs.height - ms.height / 2 - 2);
            cell->addChild(mark, 2);
        }
        return;
    }
    LabelTTF* number = getLabel(strFormat("%d", count).c_str(), nullptr, "Arial", 10, Size(), gl::TextHAlign::Center);
    if (!number) return;
    number->setColor(wp::kYellow);
    // The badge grows with its number but is at least 16 long: a number 10 wide gives 22, one 3
    // wide gives 15 and so 16.
    const float length = std::max(16.0f, number->getContentSize().width + 12);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("2000", "png"), Size(16, length))) {
        // The box is created 16 wide and as high as the badge is long, then turned on its side.
        // Centred at half its length and 8 below the top, it fits into the cell's top left corner.
        box->setRotation(90);
        box->setPosition(length / 2, cs.height - 8);
        cell->addChild(box, 2);
    }
    number->setPosition(length / 2, cs.height - 8);
    cell->addChild(number, 3);
}

void EquipUpLayer::gridScrollClick(GridScrollLayer* grid) {
    int itemId = 0, count = 0;
    bool mounted = false;
    if (!grid || !mount_ || !gemAt(grid->getSelectIndex(), &itemId, &count, &mounted)) return;
    wp::setCaption(mount_, CCLocalizedString(mounted ? "STRIP_GEM" : "MOUNT_GEM"));
    // Caption and operation are set from the same flag, so btnMount sends what the button says.
    mount_->setButtonTagVal(mounted ? kOpStrip : kOpMount);
}

void EquipUpLayer::btnMount(Object*) {
    int itemId = 0, count = 0;
    bool mounted = false;
    if (!grid_ || !mount_ || !gemAt(grid_->getSelectIndex(), &itemId, &count, &mounted)) return;
    // Remembered until the reply, which is read here for its result alone; kReplyMount then writes
    // this value into the piece. Zero stands for a gem taken out.
    pendingGem_ = mounted ? 0 : itemId;
    const int op = mount_->getButtonTagVal();
    const std::string id = storageId_;
    const int gem = pendingGem_;
    gate_.send([&] { GameAction::Instance()->Action1233(static_cast<int16_t>(op), id.c_str(), gem); });
}

void EquipUpLayer::btnBackToPot(Object*) {
    // The window is closed before the storage opens. Nothing of this layer is used after the
    // close, and that should stay so, because the layer belongs to the window.
    if (EquipModel* w = window()) w->closeModalLayer(true, true);
    PotModel::openStorage(kGemTabOfStorage);
}

// Opens the gem's description over the whole screen. While one popup is up another is not opened,
// and a gem without gem or item data shows none.
void EquipUpLayer::gridScrollBegin(GridScrollLayer* grid) {
    int itemId = 0, count = 0;
    bool mounted = false;
    if (gemPopup_ || !grid || !gemAt(grid->getSelectIndex(), &itemId, &count, &mounted)) return;
    const RmsGemInfo* gem = RmsGemData::instance()->getGemInfoByShopid(itemId);
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
    if (!gem || !item) return;
    const Size win = Director::instance()->getWinSize();
    const Size box(200, 160);
    gemPopup_ = new CCModalLayer(Rect(0, 0, win.width, win.height));
    gemPopup_->setTouchEnabled(true);
    gemPopup_->show(false);
    Node* body = Node::create();
    body->setContentSize(box);
    body->setPosition((win.width - box.width) / 2, (win.height - box.height) / 2);
    gemPopup_->addChild(body);
    wp::addBox(body, "6022", box, {.at = Point(box.width / 2, box.height / 2)});
    // Top edge of the description, moved down when there is an icon: a box 160 high with an icon
    // of 50 gives 160 - 5 - 50 - 5 = 100, without one 155.
    float below = box.height - 5;
    if (Sprite* icon = getShopCCSprite(item->icon.c_str(), item->id, false, -1)) {
        const Size is = icon->getContentSize();
        icon->setPosition(5 + is.width / 2, box.height - 5 - is.height / 2);
        body->addChild(icon, 1);
        wp::addLabel(body, item->name, "Arial", 12, wp::kWhite,
                     {.at = Point(10 + is.width, box.height - 8), .anchor = Point(0, 1), .z = 1}, 190);
        below = box.height - 5 - is.height - 5;
    }
    wp::addLabel(body,
                 strFormatChecked("%s%s\n%s%s", CCLocalizedString("MAIN_ATTR"), gem->text2,
                                  CCLocalizedString("EXPLAINATION"), item->description),
                 "Arial", 12, wp::kWhite, {.at = Point(5, below), .anchor = Point(0, 1), .z = 1}, 190);
}

void EquipUpLayer::gridScrollMove(GridScrollLayer*) {
    if (!gemPopup_) return;
    gemPopup_->dimiss(0.1f);
    // Cleared at once, without waiting for the dismissal to finish, so gridScrollBegin can open
    // the next popup.
    gemPopup_ = nullptr;
}

// ------------------------------------------------------------------ replies

void EquipUpLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void EquipUpLayer::refuse(const std::string& message) {
    TipsActionLayer::ShowTips(message, 0.5f, 13, wp::kWhite, "w_2004");
}

// Ends the closing guide and reports it, provided it stands at step 2; otherwise nothing happens.
// It runs after a refused strengthening at once, and after a successful one when the plate has
// gone.
void EquipUpLayer::guideStep130() {
    NewbieGuideLayer* g = guide();
    if (!g || !g->checkGuideIndex(kGuideClose, 2)) return;
    g->setCurIsEnd(true);
    gate_.send([] { GameAction::Instance()->Action1071(1, kGuideClose); });
}

void EquipUpLayer::cmdHandle(ByteArray* reply) {
    // The gate hears the reply before the visibility test, so it is kept up to date even when the
    // layer is not shown and ignores the content.
    if (!reply || !gate_.hear(reply) || !ReplyGate::isShown(this)) return;
    switch (reply->cmd) {
        case kReplyCards: {
            NewbieGuideLayer* g = guide();
            // While the wear guide is at step 1, its own general is selected in place of the last
            // choice. That path ends in loadSingleScroll as well.
            if (g && g->checkGuideIndex(kGuideWear, 1)) setSelectGenarl(kGuideGeneral);
            else loadSingleScroll();
            if (EquipModel* w = window()) w->changeEquieGold(Card1012Data::instance()->gold());
            break;
        }
        case kReplyStrengthen: {
            ReplyReader r(reply);
            const ReplyResult head = r.result();
            // Read before the result is judged, because finishResult is also told through cut()
            // how the reading went up to here.
            const int n = r.i32();
            const ReplyResult result = finishResult(head.code, head.message, r.cut());
            if (!result.ok()) {
                refuse(result.message);
                guideStep130();
                break;
            }
            playUpgradeEffect(n);
            // The fresh list brings the new level and gold; its reply redraws the strip, the slots
            // and the panel.
            sendCards();
            break;
        }
        case kReplyWear: {
            const ReplyResult result = readResult(reply);
            if (result.ok()) sendCards();
            else wp::toast(result.message);
            break;
        }
        case kReplyGems:
            loadMountedInfo();
            break;
        case kReplyMount: {
            const ReplyResult result = readResult(reply);
            if (result.ok()) {
                CardInfo* card = equipLayer_ ? equipLayer_->getCardInfo() : nullptr;
                // The shown card is updated locally instead of requesting the card list again: the
                // piece with the current storage id gets the gem sent by btnMount, or 0 after
                // removal. This relies on storageId_ and pendingGem_ still being those of the
                // request.
                if (card)
                    for (EquipInfo& piece : card->equips)
                        if (piece.storageId == storageId_) piece.int1 = pendingGem_;
                if (card) {
                    equipLayer_->initLoad(card, true, false);
                    equipLayer_->setVisible(true);
                }
                const std::string id = storageId_;
                // Mounting changes both gem lists, so they are requested again and kReplyGems
                // rebuilds the grid.
                gate_.send([&id] { GameAction::Instance()->Action1232(id.c_str()); });
            }
            wp::toast(result.message);
            break;
        }
        default:
            break;
    }
}

void EquipUpLayer::playUpgradeEffect(int n) {
    const Size size = getContentSize();
    // Pictures repeat to stretch the flash: nine entries at 0.1 seconds make 0.9 seconds. A
    // picture that can't be loaded is skipped and shortens it.
    const char* names[] = {"491002001", "491002002", "491002001", "491002002", "491002003",
                           "491002003", "491002003", "491002004", "491002005"};
    Array* frames = Array::create();
    for (const char* name : names)
        if (Sprite* s = picture(name)) frames->addObject(SpriteFrame::create(s->getTexture(), s->getTextureRect()));
    if (Sprite* flash = picture(names[0])) {
        flash->setScale(3);
        flash->setPosition(size.width / 2, size.height / 2);
        addChild(flash, 20);
        if (Animation* animation = Animation::createWithFrames(frames, 0.1f))
            flash->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create()));
    }
    Sprite* plate = picture("w_2004");
    if (!plate) return;
    plate->setPosition(size.width / 2, size.height / 2);
    addChild(plate, 21);
    Node* shown = nullptr;
    // A count of 1 shows a text; others show a picture named by the count in two digits, so 3
    // gives w_9003. Without such a picture the plate appears alone.
    if (n == 1) {
        shown = wp::addLabel(plate, CCLocalizedString("STRENGTITLE_SUCCESS"), "STLiti", 16, kGold,
                             {.at = Point(plate->getContentSize().width / 2, plate->getContentSize().height / 2)});
    } else if (Sprite* times = picture(strFormat("w_90%02d", n))) {
        times->setScale(0.5f);
        times->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
        plate->addChild(times);
        plate->setScale(1.5f);
        shown = times;
    }
    // The content fades by its own action, with the same half second of delay and one second of
    // fading as the plate, so both vanish together.
    if (shown) shown->runAction(Sequence::create(DelayTime::create(0.5f), FadeOut::create(1)));
    // After half a second the plate rises by a third of the layer's height while fading, and the
    // callback comes last, 1.5 seconds after the start.
    plate->runAction(Sequence::create(DelayTime::create(0.5f),
                                      Spawn::create(MoveBy::create(1, Point(0, size.height / 3)), FadeOut::create(1)),
                                      CallFuncN::create([this](Node* node) { UpMoveStopCallBack(node); })));
}

void EquipUpLayer::UpMoveStopCallBack(Node* sender) {
    if (sender) sender->removeFromParent();
    // The guide moves on only now, when the success plate has finished and been removed.
    guideStep130();
}
