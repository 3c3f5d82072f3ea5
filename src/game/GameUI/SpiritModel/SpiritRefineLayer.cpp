/*
 * Lists equipment, or heroes followed by their souls, lets the player tick entries and sends the
 * ticked ones to be melted into spirit. askForList() requests a list; its reply sets isEquip_,
 * clears selection_ and rebuilds the grid from the shared game data. Ticks change selection_, from
 * which both the summary and the refine request are worked out. A successful refine adds its gains
 * to MainCityData, plays an overlay and asks for the list again. selection_ holds grid positions,
 * not ids, so it must be emptied whenever the list changes.
 */
#include "game/GameUI/SpiritModel/SpiritRefineLayer.h"

#include <algorithm>
#include <tuple>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/GenarlInfo.h"
#include "game/data/GeneralListData.h"
#include "game/data/MainCityData.h"
#include "game/data/PotData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

// The replies cmdHandle() accepts: the first two bring a list, the third answers a refine.
constexpr int kStorage = 1010;
constexpr int kHeroes = 1026;
constexpr int kRefine = 3700;
// Equipment items of this type are counted as parts instead of whole pieces.
constexpr int kEquipPieceType = 202;
constexpr ccColor3B kGainText{255, 220, 23};
constexpr ccColor3B kGainStroke{94, 78, 0};

// The catalogue's spirit value of an item.
int itemSpirit(const RmsMarketItemInfo* item) { return item ? item->int3 : 0; }

// Joins the ids with commas: "12" and "34" give "12,34". No ids give an empty string, and the
// check is needed because pop_back() on an empty string is undefined.
std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids) out += id + ",";
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace

SpiritRefineLayer* SpiritRefineLayer::create() {
    return createWithInit(new SpiritRefineLayer(), [](SpiritRefineLayer* l) { return l->init(); });
}

// Drops the reference cmdHandle() takes on the overlay, if one is still held.
SpiritRefineLayer::~SpiritRefineLayer() { safeRelease(animation_); }

bool SpiritRefineLayer::init() {
    if (!Layer::init()) return false;
    // The right-hand parts are placed from the window's right edge, all centred 103 points from
    // it.
    const float w = Director::instance()->getWinSize().width;
    addBox(this, "1009", Size(190, 268), {Point(w - 103, 6), {0.5f, 0}});
    right_ = Node::create();
    right_->setContentSize(Size(190, 268));
    right_->setAnchorPoint(Point(0.5f, 0));
    right_->setPosition(w - 103, 10);
    addChild(right_, 1);
    Sprite* frame = addPicture(right_, "541001", {Point(95, 264), {0.5f, 1}});
    if (frame)
        if (Sprite* inner = addPicture(frame, "541002", {Point(frame->getContentSize().width / 2, frame->getContentSize().height / 2)}))
            addPicture(inner, "541012", {Point(48, 48)});
    // This sprite is made only to measure the picture; the one that is shown is added further
    // down.
    if (Sprite* probe = picture("541013")) {
        const Size is = probe->getContentSize();
        const Point at(is.width / 2, 264 - is.height / 2);
        // The box starts at the middle of the icon, so the icon, drawn above it, covers its left
        // end. The height is kept at 1 or more for a very low picture.
        if (NineSliceSprite* box = addBox(right_, "3301", Size(60, std::max(1.0f, is.height - 8)), {at, {0, 0.5f}, 1}))
            (void)box;
        addPicture(right_, "541013", {at, {0.5f, 0.5f}, 2});
        spirit_ = addLabel(right_, "0", "Arial", 12, kWhite, {Point(is.width, at.y), {0, 0.5f}, 3});
    }
    // The summary hangs 10 points under the frame picture, or from 150 when there is no picture to
    // measure.
    const float below = frame ? 264 - frame->getContentSize().height - 10 : 150;
    summaryAt_ = Point(95, below);
    if (CCButton* refine = captionButton(this, sel(&SpiritRefineLayer::RefineButtonBack), "BTN_REFINE")) {
        refine->setPosition(w - 103, 30);
        addChild(refine, 3);
    }
    grid_ = GridScrollLayer::create();
    if (grid_) {
        grid_->setDelegate(this);
        // The count is 0 until a list reply arrives and loadGridScroll() sets the real one.
        grid_->setMustParameters(Rect(30, 0, 210, 255), 3, 3, 0, kScrollTypeHorizontal, false);
        grid_->setDisStartY(5);
        grid_->setHorizntalDisW(16);
        grid_->setVerticalDisH(24);
        grid_->setPageTextColor(kBlack);
        grid_->setPosition(0, 5);
        grid_->setChooseType(kChooseTypeNone);
        addChild(grid_, 1);
    }
    return true;
}

void SpiritRefineLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void SpiritRefineLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void SpiritRefineLayer::loadRefineryHint(RefineryType type) {
    const char* key = type == kRefineryHero ? "REFINERY_HERO_HINT" : "REFINERY_EQUIP_HINT";
    // Both refine tabs use this one label, so it is made on the first call and only gets new text
    // after that.
    if (hint_) hint_->setString(CCLocalizedString(key));
    else hint_ = addLabel(this, CCLocalizedString(key), "Arial", 11, kBlack, {Point(20, 260), {0, 0}, 2});
}

// Heroes and souls share one run of indices, heroes first: with 5 heroes and 3 souls there are 8
// entries and index 5 is the first soul.
int SpiritRefineLayer::entryCount() const {
    if (isEquip_) return static_cast<int>(PotData::instance()->equips.size());
    const GeneralListData* d = GeneralListData::instance();
    return static_cast<int>(d->heroes.size() + d->souls.size());
}

// Returns 1 for a whole item or hero, 2 for equipment parts or a soul, and 0 for an entry that
// cannot be used. The outputs are cleared first, so a 0 always comes with a value of 0 and an
// empty id. The id is the storage id for equipment, the general id for a hero and the item id for
// a soul.
int SpiritRefineLayer::getSpiritValueByIndex(int index, int* value, std::string* id) const {
    *value = 0;
    id->clear();
    if (index < 0 || index >= entryCount()) return 0;
    const RmsMarketItemData* catalogue = RmsMarketItemData::instance();
    if (isEquip_) {
        const EquipInPotInfo* e = PotData::instance()->equips[static_cast<size_t>(index)].get();
        const RmsMarketItemInfo* item = e ? catalogue->getRmsMarketItemInfo(e->itemId) : nullptr;
        if (!item) return 0;
        *value = e->count * itemSpirit(item);
        *id = e->storageId;
        // The value covers the whole stack: 5 parts worth 4 each give 20.
        return item->type == kEquipPieceType ? 2 : 1;
    }
    const GeneralListData* d = GeneralListData::instance();
    const int heroes = static_cast<int>(d->heroes.size());
    if (index < heroes) {
        const GeneralListInfo* h = d->heroes[static_cast<size_t>(index)].get();
        const GenarlInfo* g = h ? h->definition() : nullptr;
        if (!g) return 0;
        *value = g->spiritValue;
        *id = std::to_string(h->generalId);
        return 1;
    }
    // Takes the heroes off the shared index: with 5 heroes, index 6 is soul 1.
    const GeneralSoulInfo* s = d->souls[static_cast<size_t>(index - heroes)].get();
    const RmsMarketItemInfo* item = s ? catalogue->getRmsMarketItemInfo(s->itemId) : nullptr;
    if (!item) return 0;
    *value = s->count * itemSpirit(item);
    *id = std::to_string(s->itemId);
    return 2;
}

void SpiritRefineLayer::loadGridScroll() {
    // Rebuilding the grid removes its cells, so the remembered one must be forgotten first. It is
    // forgotten again afterwards because it only serves while the grid is loading.
    loaded_ = nullptr;
    loadedIndex_ = -1;
    if (grid_) {
        // The selected index is kept over the rebuild. The grid reports that cell as it loads,
        // which brings it to gridScrollClick().
        const int selected = grid_->getSelectIndex();
        grid_->removeGridScroll(true);
        grid_->setAllCount(entryCount());
        grid_->setSelectIndex(selected);
        grid_->initGridScroll(false);
    }
    loaded_ = nullptr;
    loadedIndex_ = -1;
    if (spirit_) spirit_->setString(strFormat("%d", MainCityData::instance()->spiritValue));
    loadRight();
}

void SpiritRefineLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    if (!cell) return;
    // The grid reports the selected cell right after loading it, before it
    // can be looked up.
    loaded_ = cell;
    // gridScrollClick() compares this with the reported index before it falls back on loaded_.
    loadedIndex_ = index;
    const Size cs = cell->getContentSize();
    const RmsMarketItemData* catalogue = RmsMarketItemData::instance();
    Sprite* icon = nullptr;
    std::string name;
    int count = 0;
    unsigned char quality = 0;
    if (isEquip_) {
        const auto& equips = PotData::instance()->equips;
        // An index past the end or a null entry leaves the cell bare. An entry missing from the
        // catalogue still gets its cell, with an empty name and quality 0.
        if (index < 0 || index >= static_cast<int>(equips.size()) || !equips[static_cast<size_t>(index)]) return;
        const EquipInPotInfo& e = *equips[static_cast<size_t>(index)];
        const RmsMarketItemInfo* item = catalogue->getRmsMarketItemInfo(e.itemId);
        icon = getShopCCSprite(item ? item->icon.c_str() : nullptr, 0, true, item ? item->quality : 0);
        name = item ? item->name : std::string();
        quality = item ? static_cast<unsigned char>(item->quality) : 0;
        // Only parts show a number; for whole equipment count stays 0 and no badge is made.
        if (item && item->type == kEquipPieceType) count = e.count;
    } else {
        const GeneralListData* d = GeneralListData::instance();
        const int heroes = static_cast<int>(d->heroes.size());
        // The same split as in getSpiritValueByIndex(): indices below the hero count are heroes,
        // the rest are souls.
        if (index >= 0 && index < heroes && d->heroes[static_cast<size_t>(index)]) {
            const GeneralListInfo& h = *d->heroes[static_cast<size_t>(index)];
            const GenarlInfo* g = h.definition();
            const short q = g ? g->quality : 0;
            icon = getHeadCCSprite(h.headImage.c_str(), 0, true, q, 0);
            name = h.name;
            quality = static_cast<unsigned char>(q);
        } else if (index >= heroes && index < entryCount() && d->souls[static_cast<size_t>(index - heroes)]) {
            const GeneralSoulInfo& s = *d->souls[static_cast<size_t>(index - heroes)];
            const RmsMarketItemInfo* item = catalogue->getRmsMarketItemInfo(s.itemId);
            icon = getHeadCCSprite(item ? item->icon.c_str() : nullptr, 0, true, item ? item->quality : 0, 0);
            name = s.name;
            quality = item ? static_cast<unsigned char>(item->quality) : 0;
            count = s.count;
        } else {
            return;
        }
    }
    if (icon) {
        icon->setPosition(cs.width / 2, cs.height / 2);
        cell->addChild(icon);
    }
    // A new cell starts with the unticked mark and null user data; the two must agree, since
    // gridScrollClick() reads the user data and swaps the mark.
    addPicture(cell, "6051", {Point(cs.width - 2, cs.height - 2), {1, 1}, kTagMark, kTagMark});
    cell->setUserData(nullptr);
    if (count > 0)
        if (Sprite* badge = addPicture(cell, "2000", {Point(cs.width - 4, 4), {1, 0}, 3}))
            addLabel(badge, strFormat("%d", count), "Arial", 10, kWhite,
                     {Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2)});
    // The name takes its colour from the quality and is shrunk to the plate's width less 4.
    if (Sprite* plate = addPicture(cell, "8002", {Point(cs.width / 2, 0), {0.5f, 1}, 2}))
        shrinkToWidth(addLabel(plate, name, "Arial", 12, getCCC3ByColorId(quality),
                               {Point(plate->getContentSize().width / 2, plate->getContentSize().height / 2)}),
                      plate->getContentSize().width - 4);
}

void SpiritRefineLayer::gridScrollClick(GridScrollLayer* grid) {
    if (!grid) return;
    const int i = grid->getSelectIndex();
    Node* cell = grid->getCell(i);
    // While the grid is loading, getCell() may not know the reported cell yet, so the one just
    // loaded stands in for it.
    if (!cell && i == loadedIndex_) cell = loaded_;
    if (!cell || i < 0 || i >= entryCount()) return;
    const bool ticked = cell->getUserData() != nullptr;
    // The old mark goes before the new one is added under the same tag, so a cell has one mark at
    // a time.
    cell->removeChildByTag(kTagMark, true);
    const Size cs = cell->getContentSize();
    addPicture(cell, ticked ? "6051" : "6052", {Point(cs.width - 2, cs.height - 2), {1, 1}, kTagMark, kTagMark});
    // selection_ keeps the order of the ticks; unticking removes the index wherever it stands.
    if (ticked) selection_.erase(std::remove(selection_.begin(), selection_.end(), i), selection_.end());
    else selection_.push_back(i);
    // Any non-null pointer marks the cell ticked.
    cell->setUserData(ticked ? nullptr : cell);
    loadRight();
}

// Each entry adds one to whole or parts however large its stack is. Two whole items worth 10 each
// and one stack of 5 parts worth 4 each give 2 whole, 1 part and a value of 40. Type 0 adds
// nothing, as its value is 0.
SpiritRefineLayer::Summary SpiritRefineLayer::summarise() const {
    Summary s;
    std::string id;
    for (int i : selection_) {
        int value = 0;
        const int type = getSpiritValueByIndex(i, &value, &id);
        if (type == 1) ++s.whole;
        if (type == 2) ++s.parts;
        s.value += value;
    }
    return s;
}

void SpiritRefineLayer::loadRight() {
    if (!right_) return;
    const Summary s = summarise();
    // The text takes its numbers in the order whole, parts, value, so both translated strings must
    // use them that way.
    summaryText_ = strFormatChecked(
        CCLocalizedString(isEquip_ ? "DESC_WITH_EQUIP_OF_SPIRIT_VALUE" : "DESC_WITH_HERO_OF_SPIRIT_VALUE"), s.whole,
        s.parts, s.value);
    // The rich label is made anew for each text.
    if (summary_) summary_->removeFromParentAndCleanup(true);
    summary_ = CCLabelExtHTML::create(summaryText_, Size(178, 0), 0, "Arial", 12, kBlack);
    if (summary_) {
        summary_->setAnchorPoint(Point(0.5f, 1));
        summary_->setPosition(summaryAt_);
        right_->addChild(summary_, 2);
    }
}

void SpiritRefineLayer::RefineButtonBack(Object*) {
    // One refine at a time: the flag stays up until its answer or a failure clears it.
    if (refining_) return;
    if (selection_.empty()) {
        toast(CCLocalizedString("DESC_WHILE_NO_EQUIP_OR_HERO_TO_REFINE"));
        return;
    }
    // Ids by group: list 0 for heroes, 1 for souls and 2 for equipment.
    std::vector<std::string> lists[3];
    for (int i : selection_) {
        int value = 0;
        std::string id;
        const int type = getSpiritValueByIndex(i, &value, &id);
        // An entry that cannot be looked up has no id to send.
        if (type == 0) continue;
        // Equipment goes into list 2 whether whole or in parts. Otherwise type 1, a hero, goes
        // into list 0 and type 2, a soul, into list 1.
        lists[isEquip_ ? 2 : type == 1 ? 0 : 1].push_back(id);
    }
    const std::string a = joined(lists[0]), b = joined(lists[1]), c = joined(lists[2]);
    const uint8_t kind = isEquip_ ? 2 : 1;
    refining_ = true;
    // The lambda refers to the local strings, so it has to run before this method returns.
    gate_.send([&] { GameAction::Instance()->Action3700(kind, a.c_str(), b.c_str(), c.c_str()); });
}

// Ends the overlay, by touch or by its timer. The member is cleared before the layer is removed,
// so a call made during the removal returns at once, and our own reference is released last, so
// the layer outlives its removal from the scene.
void SpiritRefineLayer::removeAnimation(Object*) {
    if (!animation_) return;
    LayerColor* layer = animation_;
    animation_ = nullptr;
    layer->removeFromParentAndCleanup(true);
    layer->release();
}

void SpiritRefineLayer::cmdHandle(ByteArray* reply) {
    if (!reply || (reply->cmd != kStorage && reply->cmd != kHeroes && reply->cmd != kRefine)) return;
    const ReplyGate::Heard heard = gate_.hear(reply);
    // A reply is dropped while this layer's window is not the one on top.
    if (!heard || !TabModelLayer::isShownOnTop(this)) return;
    RetainGuard<SpiritRefineLayer> keep(this);
    if (reply->cmd != kRefine) {
        // The kind of list is taken from the reply, not from the tab, so the grid matches the data
        // that came. The ticks go because their positions belonged to the old list.
        isEquip_ = reply->cmd == kStorage;
        selection_.clear();
        loadGridScroll();
        return;
    }
    // A list is used whoever asked for it, but a refine answer only when it is this layer's own
    // and one is awaited; otherwise the gains below could be added for another request.
    if (heard != ReplyGate::kOwnAnswer || !refining_) return;
    refining_ = false;
    ReplyReader r(reply);
    const ReplyResult head = r.result();
    // The gains are read only after an ok result, spirit first and then gold. finishResult() also
    // takes r.cut(), asked after both reads, and nothing is added to the city unless its result is
    // ok.
    const int32_t spirit = head.ok() ? r.i32() : 0;
    const int32_t gold = head.ok() ? r.i32() : 0;
    const ReplyResult result = finishResult(head.code, head.message, r.cut());
    if (!result.ok()) {
        // The ticks are kept on a refusal, so the player can change them or try again.
        toast(result.message);
        return;
    }
    selection_.clear();
    MainCityData* city = MainCityData::instance();
    // The city's totals are raised here, so the new spirit value shows without waiting for another
    // reply.
    city->spiritValue += spirit;
    city->coins += gold;
    if (spirit_) spirit_->setString(strFormat("%d", city->spiritValue));

    // The gains, shown over the whole screen.
    removeAnimation();
    Scene* scene = Director::instance()->getRunningScene();
    const Size win = Director::instance()->getWinSize();
    animation_ = LayerColor::create({0, 0, 0, 220}, win.width, win.height);
    if (scene && animation_) {
        // The scene holds the overlay as its child; this extra reference keeps animation_ valid
        // until removeAnimation() releases it.
        animation_->retain();
        scene->addChild(animation_, kZAnimation);
        const Point mid(win.width / 2, win.height / 2);
        // The overlay runs in steps: the glow shows for 1.5 seconds and removes itself, the ring
        // and disc then appear and grow from 0.3 to full size in half a second, and the texts come
        // at 2 seconds.
        if (Sprite* glow = addPicture(animation_, "541002", {mid})) {
            glow->setScale(1.5f);
            addPicture(glow, "541012", {Point(48, 48)});
            glow->runAction(Sequence::create(DelayTime::create(1.5f), RemoveSelf::create()));
        }
        if (Sprite* effect = getEffectSprite("491019101", 10, 0.15f)) {
            effect->setPosition(mid);
            effect->setScale(1.5f);
            animation_->addChild(effect, 1);
        }
        Sprite* ring = addPicture(animation_, "541004", {mid, {0.5f, 0.5f}, 2});
        Sprite* disc = addPicture(animation_, "541011", {mid, {0.5f, 0.5f}, 3});
        for (Sprite* s : {ring, disc}) {
            if (!s) continue;
            s->setVisible(false);
            s->setScale(0.3f);
            s->runAction(Sequence::create(DelayTime::create(1.5f), Show::create(), ScaleTo::create(0.5f, 1)));
        }
        // A quarter turn each half second, so a full turn takes 2 seconds. It runs beside the
        // growing, from the start, while the ring is still hidden.
        if (ring) ring->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
        // The texts stand 14 points above and below the disc, or a half height of 30 without one.
        // With a middle of 160 and a disc 100 high they are at 224 and 96.
        const float half = disc ? disc->getContentSize().height / 2 : 30;
        for (const auto& [text, font, size, y] :
             {std::tuple<std::string, const char*, float, float>{CCLocalizedString("CON_TO_GET"), "STLiti", 22, mid.y + half + 14},
              {strFormat("%d", spirit), "Arial", 20, mid.y - half - 14}})
            if (Node* label = addShadowLabel(animation_, text, font, size, kGainText, kGainStroke, {Point(mid.x, y), {0.5f, 0.5f}, 4})) {
                label->setVisible(false);
                label->runAction(Sequence::create(DelayTime::create(2), Show::create()));
            }
        if (gold > 0) {
            // The coin ends at the middle of the screen and the amount starts 2 points to its
            // right. Both are left out when no gold was gained.
            Sprite* coin = addPicture(animation_, "9102", {Point(win.width / 2, 50), {1, 0.5f}, 4});
            (void)coin;
            addShadowLabel(animation_, strFormat("%d", gold), "Arial", 14, kGainText, kGainStroke,
                           {Point(win.width / 2 + 2, 50), {0, 0.5f}, 4});
        }
        // The touch area covers the whole window, so a touch anywhere ends the overlay early.
        if (CCButton* away = touchArea(this, sel(&SpiritRefineLayer::removeAnimation), win)) {
            away->setPosition(mid);
            animation_->addChild(away, 5);
        }
        animation_->runAction(Sequence::create(DelayTime::create(kAnimationSeconds),
                                               CallFunc::create([this] { removeAnimation(); })));
    }
    // The melted entries have to leave the grid; the reply to this rebuilds it and brings the
    // summary back in line with the emptied selection.
    askForList(isEquip_);
}

// Asks only; isEquip_ changes when the reply arrives, so until then the grid and its ticks still
// belong to the old list.
void SpiritRefineLayer::askForList(bool equipment) {
    if (equipment) gate_.send([] { GameAction::Instance()->Action1010(0, 1); });
    else gate_.send([] { GameAction::Instance()->ActionRequest(kHeroes); });
}

// Lets the refine button work again after a failed request; the ticks stay.
void SpiritRefineLayer::notifyResponseState(ByteArray* reply) {
    if (gate_.failed(reply)) refining_ = false;
}

namespace {

// The one refine layer of a spirit window, found again by its tag.
constexpr int kTagRefine = 44;

// Returns the window's refine layer, making it on first use. The tag is what finds it again, so no
// other child of the window may carry it.
SpiritRefineLayer* refineTab(TabModelLayer* window) {
    if (!window) return nullptr;
    if (auto* kept = dynamic_cast<SpiritRefineLayer*>(window->getChildByTag(kTagRefine))) return kept;
    SpiritRefineLayer* layer = SpiritRefineLayer::create();
    if (layer) window->addChild(layer, 0, kTagRefine);
    return layer;
}

}  // namespace

// Both tabs get the same layer, so what it shows depends on the hint and list asked for when a tab
// is clicked.
engine::Node* makeRefineEquipTab(TabModelLayer* window, int) { return refineTab(window); }
engine::Node* makeRefineHeroTab(TabModelLayer* window, int) { return refineTab(window); }
