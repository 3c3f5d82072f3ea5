/*
 * Builds the VIP header and the gift panel, shows a gift's preview and carries a purchase from the
 * click to the store. The panel, its cells and the preview all read giftList(), which chooses by
 * the current VIP state, so an index means the same gift only while that state stays as it is. A
 * purchase runs through capture(), askToken() and then tokenReply() or failed(), both of which
 * forget the package. LoginData's purchasePending flag is shared along that path and must still be
 * set when the token arrives.
 */
#include "game/GameUI/RechargeModel/RechargeParts.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/HostCalls.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TokenRefresh.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RMSAction7013.h"
#include "game/data/LoginData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/VipLevelData.h"
#include "game/protocol/GameAction.h"

using namespace engine;
using namespace window_parts;

namespace recharge_parts {

namespace {

constexpr ccColor3B kVipStroke{202, 0, 2};
constexpr ccColor3B kVipText{238, 248, 126};
constexpr ccColor3B kNeededColour{255, 255, 0};
constexpr int kKindHero = 30;
constexpr int kKindMillion = 3;
constexpr int kKindEquipment = 5;

float winWidth() { return Director::instance()->getWinSize().width; }

// A non-empty levelText marks the state without a further level; addVipHeader() makes the same
// test to show that text in place of the upgrade lines.
bool topLevel() { return !VipLevelData::instance()->levelText.empty(); }

// The gift list the panel shows: the next level's once topped up (when the
// table has that level), else the one before the first top-up.
const std::deque<RmsPropInfo>* giftList() {
    const VipLevelData* vip = VipLevelData::instance();
    const RmsVipDescData* table = RmsVipDescData::instance();
    if (vip->rechargedFlag == 0) return &table->props;
    // Entry 0 belongs to level 1, so the current level is the index of the next one: level 3 reads
    // descs[3], the entry for level 4. With ten entries level 10 is out of range and yields null.
    const int at = vip->vipLevel;
    if (at < 0 || at >= static_cast<int>(table->descs.size())) return nullptr;
    return &table->descs[static_cast<size_t>(at)].gifts;
}

// Before the first top-up at most four gifts count: a list of six gives 4, a list of two gives 2.
// giftAt() uses the same limit, so a gift beyond it can be neither drawn nor previewed.
int giftCount() {
    const std::deque<RmsPropInfo>* list = giftList();
    if (!list) return 0;
    const int n = static_cast<int>(list->size());
    return VipLevelData::instance()->rechargedFlag == 0 ? std::min(n, 4) : n;
}

// A gift's icon, name and description.
struct GiftLook {
    Sprite* icon = nullptr;
    std::string name;
    std::string description;
};

// Gathers what both the cell and the preview need. The icon comes back without a parent, so the
// caller has to add it to a node, and it may be null.
GiftLook lookOf(const RmsPropInfo& gift) {
    GiftLook look;
    const int kind = gift.int2;
    // Only the hero kind is looked up among the heroes. A hero id without a row there falls
    // through to the market items below, where a missing row leaves the name and description text
    // empty.
    const GenarlInfo* hero = kind == kKindHero ? RMSAction7013::instance()->getRmsGenarlInfoById(gift.propId) : nullptr;
    if (hero) {
        look.icon = getHeadCCSprite(hero->headImage.c_str(), hero->generalId, true, 4, 0);
        look.name = hero->name;
        look.description = strFormatChecked(CCLocalizedString("HERO_DESC_IN_MAP"), hero->stat1, hero->stat2,
                                            hero->stat3, hero->stat4, "");
        return look;
    }
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(gift.propId);
    look.icon = getShopCCSprite(item ? item->icon.c_str() : nullptr, gift.propId, true, 4);
    look.name = item ? item->name : std::string();
    const std::string description = item ? item->description : std::string();
    // Equipment gets a fixed text filled with zeros; the other items show their amount from int1,
    // followed by the table's description.
    if (kind == kKindEquipment)
        look.description = strFormatChecked(CCLocalizedString("PACKS_DESC"), 0, 0);
    else
        look.description = strFormat("%s%d\n%s%s", CCLocalizedString("NUMBER"), gift.int1,
                                     CCLocalizedString("EXPLAINATION"), description.c_str());
    return look;
}

}  // namespace

// With nothing needed the bar is full, which also avoids dividing by zero. Otherwise 30 of 120 on
// a 200 wide frame gives 50, 150 of 120 would give 250 and is cut to 200, and a negative amount
// gives 0. The cast comes before the multiplication, so large amounts do not overflow an int.
float fillWidth(int current, int needed, float frameWidth) {
    if (frameWidth <= 0) return 0;
    if (needed <= 0) return frameWidth;
    const float w = static_cast<float>(current) * frameWidth / static_cast<float>(needed);
    return std::clamp(w, 0.0f, frameWidth);
}

// Returns the label's width so that a caller can place something after it, or 0 when no label was
// made.
float addVipLabel(Node* parent, int level, const Point& at, int z) {
    const std::string text = strFormat("%s %d", CCLocalizedString("VIP_LV_STR"), level);
    CCLabelExtShadow* label = addShadowLabel(parent, text, "Arial", 12, kVipText, kVipStroke, {at, {0, 0.5f}, z});
    return label ? label->getContentSize().width : 0;
}

void addVipHeader(Node* parent, CCButton* button) {
    const VipLevelData* vip = VipLevelData::instance();
    const float w = winWidth();
    addBox(parent, "3207", Size(w - 2, 49), {Point(w / 2 + 1, 49.0f / 2 + 232)});
    Sprite* frame = addPicture(parent, "3221", {Point(), {0.5f, 0.5f}});
    // The fallback size keeps the texts in place when the frame picture is missing. For 150 by 14
    // the centre is (105, 244), top is 251 and the current level's line stands at 266.
    Size fs = frame ? frame->getContentSize() : Size(150, 14);
    const Point centre(std::floor(fs.width / 2 + 30), std::floor(fs.height / 2 + 5 + 232));
    if (frame) {
        frame->setPosition(centre);
        if (Sprite* fill = picture("3222")) {
            const Size full = fill->getContentSize();
            // The fill is cropped from the left by its texture rectangle instead of being scaled,
            // so its art is not squeezed. Taking the smaller of the two widths keeps the crop
            // inside both the texture and the frame.
            const float cut = fillWidth(vip->recharged, vip->rechargeNeeded, std::min(full.width, fs.width));
            fill->setTextureRect(Rect(0, 0, cut, full.height));
            fill->setAnchorPoint(Point(0, 0.5f));
            fill->setPosition(0, fs.height / 2);
            fill->setVisible(cut > 0);
            frame->addChild(fill);
        }
        addLabel(frame, strFormat("%d/%d", vip->recharged, vip->rechargeNeeded), "Arial", 10, kWhite,
                 {Point(fs.width / 2, fs.height / 2), {0.5f, 0.5f}, 2});
    }
    const float top = centre.y + fs.height / 2;
    LabelTTF* cur = addLabel(parent, CCLocalizedString("CUR_VIPLV"), "STLiti", 12, kWhite, {Point(30, top + 15), {0, 0.5f}});
    addVipLabel(parent, vip->vipLevel, Point(30 + (cur ? cur->getContentSize().width : 0), top + 15));
    if (!vip->levelText.empty()) {
        addLabel(parent, vip->levelText, "STLiti", 12, kWhite, {Point(270, 257), {0, 0.5f}}, 120);
    } else {
        LabelTTF* up = addLabel(parent, CCLocalizedString("UPGRADE_TO"), "STLiti", 12, kWhite, {Point(280, 247), {0, 0.5f}});
        addVipLabel(parent, vip->vipLevel + 1, Point(283 + (up ? up->getContentSize().width : 0), 247));
        LabelTTF* again =
            addLabel(parent, CCLocalizedString("AGAIN_TOP_UP"), "STLiti", 12, kWhite, {Point(280, 267), {0, 0.5f}});
        // x moves along the line: the caption's width first, then the icon's, so the amount
        // follows whatever was really drawn.
        float x = 280 + (again ? again->getContentSize().width : 0);
        if (Sprite* icon = addPicture(parent, "9101", {Point(x, 267), {0, 0.5f}})) x += icon->getContentSize().width;
        // Never shown below zero: 100 needed with 30 paid leaves 70, and 120 paid leaves 0.
        addLabel(parent, strFormat("%d", std::max(0, vip->rechargeNeeded - vip->recharged)), "Arial", 12, kNeededColour,
                 {Point(x, 267), {0, 0.5f}});
    }
    // The caller makes the button and its callback; here it is only placed at the right edge and
    // added. A null button leaves the header without one.
    if (button) {
        button->setPosition(w - 15 - button->getContentSize().width / 2, 49.0f / 2 + 232);
        parent->addChild(button, 3);
    }
}

// Returns the gift grid, already added to the parent, or null when there is no further level or
// the grid cannot be made. The delegate is called for the cells before this returns, so it cannot
// yet know the grid by the returned pointer.
GridScrollLayer* addGiftPanel(Node* parent, GridScrollLayerDelegate* delegate) {
    const VipLevelData* vip = VipLevelData::instance();
    const bool recharged = vip->rechargedFlag != 0;
    Sprite* panel = addPicture(parent, recharged ? "3202" : "3203", {Point(4, 7), {0, 0}});
    const Size ps = panel ? panel->getContentSize() : Size(140, 220);
    const float d = ps.height + 8;
    if (recharged && topLevel()) {
        addPicture(parent, "3216", {Point(4 + ps.width / 2, d), {0.5f, 1}, 1});
        const ccColor3B stroke{197, 155, 55}, text{242, 203, 125};
        addShadowLabel(parent, CCLocalizedString("RECENTER_HINT_1"), "STLiti", 14, text, stroke,
                       {Point(4 + ps.width / 2, d - 70), {0.5f, 0.5f}, 1});
        addShadowLabel(parent, CCLocalizedString("RECENTER_HINT_2"), "STLiti", 18, text, stroke,
                       {Point(4 + ps.width / 2, d - 90), {0.5f, 0.5f}, 1});
        // Made only to measure its height for the picture below; it is not added to any node.
        Sprite* title = picture("3216");
        addPicture(parent, "28301",
                   {Point(4 + ps.width / 2, (title ? title->getContentSize().height / 2 : 0) + 30), {0.5f, 0.5f}, 1});
        return nullptr;
    }
    if (recharged) {
        addPicture(parent, "3231", {Point(4 + ps.width / 2, d), {0.5f, 1}, 1});
    } else {
        Sprite* title = addPicture(parent, "3218", {Point(4 + ps.width / 2, 7 + ps.height + 5), {0.5f, 1}, 1});
        // The title hangs from 5 above the panel and the band follows directly under it. With a
        // 220 high panel and a 30 high title, below is 232 - 30 = 202, and a 20 high band starts
        // at 182.
        const float below = 7 + ps.height + 5 - (title ? title->getContentSize().height : 0);
        // Measured first, because the dark strip behind the band needs its height; the visible
        // band is added separately above the strip.
        Sprite* band = picture("3217");
        const float bh = band ? band->getContentSize().height : 20;
        if (LayerColor* dark = LayerColor::create({0, 0, 0, 50}, ps.width - 30, bh)) {
            dark->setPosition(4 + 15, below - bh);
            parent->addChild(dark, 1);
        }
        addPicture(parent, "3217", {Point(4 + ps.width / 2, below - bh), {0.5f, 0}, 2});
    }
    GridScrollLayer* grid = GridScrollLayer::create();
    if (!grid) return nullptr;
    grid->setDelegate(delegate);
    // A missing gift list counts as 0, so the grid is then made without cells.
    grid->setMustParameters(Rect(20, recharged ? 27 : 15, 115, 148), 2, 2, giftCount(), kScrollTypeHorizontal, false);
    grid->setDisStartY(0);
    grid->setHorizntalDisW(5);
    grid->setVerticalDisH(18);
    grid->setIsHasFrame(false);
    grid->setChooseType(kChooseTypeNone);
    grid->setIsOnlyShow(true);
    grid->setNeedArrow(false);
    grid->setNeedPage(false);
    grid->setIsShowTip(true);
    grid->initGridScroll(false);
    parent->addChild(grid, 3);
    return grid;
}

// The pointer leads into the table's own list, so use it at once and do not keep it across a data
// update. Null stands for a missing list or an index outside giftCount().
const RmsPropInfo* giftAt(int index) {
    const std::deque<RmsPropInfo>* list = giftList();
    if (!list || index < 0 || index >= giftCount()) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

void loadGiftCell(Node* cell, int index) {
    const RmsPropInfo* gift = giftAt(index);
    if (!cell || !gift) return;
    GiftLook look = lookOf(*gift);
    // Without an icon the cell stays empty, since the size and every position below come from it.
    if (!look.icon) return;
    const Size is = look.icon->getContentSize();
    cell->setContentSize(is);
    look.icon->setPosition(is.width / 2, is.height / 2);
    cell->addChild(look.icon);
    if (auto* marker = SingleGridAnimateOfMovingAround::create()) {
        marker->setPosition(is.width / 2, is.height / 2);
        cell->addChild(marker, 1);
    }
    if (gift->int2 == kKindMillion && VipLevelData::instance()->rechargedFlag == 0) {
        addPicture(cell, "8070", {Point(20, is.height - 12), {0.5f, 0.5f}, 20});
        addLabel(cell, CCLocalizedString(CCLocalizedString("MILLION_MARK")), "STLiti", 14, kWhite,
                 {Point(20, is.height - 12), {0.5f, 0.5f}, 21});
    }
    // The band hangs below the cell, from -17 up to -2, and the name's top edge is set at the same
    // -2.
    if (LayerColor* band = LayerColor::create({0, 0, 0, 200}, is.width, 15)) {
        band->setPosition(0, -2 - 15);
        cell->addChild(band, 2);
    }
    // The name stays on its band under the icon, clear of the next cell.
    shrinkToWidth(addLabel(cell, look.name, "Arial", 12, getCCC3ByColorId(4), {Point(is.width / 2, -2), {0.5f, 1}, 3}),
                  is.width);
}

// Closing here releases the reference taken in open() when the owner goes away with a preview
// still up.
GiftPreview::~GiftPreview() { close(); }

void GiftPreview::open(int index) {
    const RmsPropInfo* gift = giftAt(index);
    // An open popup is kept as it is; to show another gift, close() has to come first.
    if (popup_ || !gift) return;
    auto* popup = new CCModalLayer(Rect(0, 0, 200, 160));
    popup->setTouchEnabled(false);
    popup->show(false);
    popup->retain();  // show() let the reference of new go
    popup_ = popup;
    addBox(popup, "6022", Size(200, 160), {Point(100, 80)});
    GiftLook look = lookOf(*gift);
    // Tracks the lower edge of the icon, so the description starts beneath it: a 60 high icon
    // gives 95 and the text begins at 91. Without an icon it begins at 151.
    float below = 155;
    if (look.icon) {
        look.icon->setAnchorPoint(Point(0, 1));
        look.icon->setPosition(5, 155);
        popup->addChild(look.icon, 1);
        below = 155 - look.icon->getContentSize().height;
    }
    addLabel(popup, look.name, "Arial", 12, kWhite, {Point(5 + (look.icon ? look.icon->getContentSize().width + 5 : 0), 155), {0, 1}, 1}, 190);
    addLabel(popup, look.description, "Arial", 12, kWhite, {Point(5, below - 4), {0, 1}, 1}, 190);
}

void GiftPreview::close() {
    if (!popup_) return;
    CCModalLayer* popup = popup_;
    // Cleared before the popup is dismissed, so a close() arriving during that call finds nothing
    // to do. The held reference is given up last, which keeps the popup valid throughout dimiss().
    popup_ = nullptr;
    popup->dimiss(0.1f);
    popup->release();
}

// Holds a copy of the type, id and price, replacing any earlier one. It has to run before
// askToken(), because tokenReply() pays from these values.
void StorePayment::capture(int type, int id, int price) {
    type_ = type;
    id_ = id;
    price_ = price;
}

void StorePayment::forget() { capture(0, 0, 0); }

void StorePayment::askToken(ReplyGate& gate) {
    // Set before the request goes out, because tokenReply() pays only while this flag is set.
    LoginData::instance()->purchasePending = true;
    gate.send([] { GameAction::Instance()->Action20008(); });
}

void StorePayment::tokenReply(ByteArray* reply) {
    const TokenTexts texts = readTokenReply(reply);
    // Decided before clearPendingFlags() runs, as it depends on the pending flag. Paying takes all
    // three: the flag, a captured package and a token reply that was not cut short.
    const bool pay = LoginData::instance()->purchasePending && captured() && !texts.cut;
    clearPendingFlags();
    // Copied out so that forget() can run before the payment; a second token reply then finds no
    // package to pay for again.
    const int type = type_, id = id_, price = price_;
    forget();
    if (!pay) return;
    const LoginData* login = LoginData::instance();
    // The store gets zone, type and id joined by bars: zone 5, type 2 and id 17 make "5|2|17". The
    // price travels separately.
    const std::string item = strFormat("%d|%d|%d", login->zoneId, type, id);
    storePay(texts.first.c_str(), texts.third.c_str(), login->passportId.c_str(), item.c_str(),
             CCLocalizedString("GMAE_NAME"), price);
}

// Drops the flag as well as the package, so a token reply coming after the failure does not pay.
void StorePayment::failed() {
    LoginData::instance()->purchasePending = false;
    forget();
}

}  // namespace recharge_parts
