/*
 * Runs the window that levels one manual by using up others, at a chance that grows with what is
 * put in. Entering sends 1702, and its reply fills SkillUpgradeData, from which loadLeft shows the
 * manual and loadRight lists the candidates. Picks are kept as storage ids in chosen_, and each
 * change goes through updateCostMethods, which redraws the slots, the chance and the buttons.
 * Upgrading sends the picks with 1703; an accepted attempt asks for 1702 again and shows the
 * outcome over the lower part until the player goes on or picks another row.
 */
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsSkillData.h"
#include "game/data/SkillUpgradeData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kTitle{245, 229, 169};
constexpr ccColor3B kName{132, 29, 33};
// Row size used when the list reports no cell width of its own.
const Size kRow(166, 59);

// Returns null, with nothing added, when the label cannot be made.
CCLabelExtShadow* shadowText(Node* parent, const std::string& text, float size, const ccColor3B& colour,
                             const ccColor3B& stroke, const Point& at, int z = 2) {
    CCLabelExtShadow* l = CCLabelExtShadow::create(text.c_str(), "STLiti", size);
    if (!l) return nullptr;
    l->setTextColor(colour);
    l->setStrokeColor(stroke);
    l->setPosition(at);
    parent->addChild(l, z);
    return l;
}

// The level's three lines: level, attack and defence texts.
void levelLines(Node* panel, const RmsSkillInfo& record, float y) {
    addLabel(panel, strFormat("%s%d", CCLocalizedString("LEVEL_WITH_COLON"), record.level), "Arial", 12, kBlack,
             {Point(30, y), {0, 1}});
    addLabel(panel, strFormat("%s%s", CCLocalizedString("GONGJI_WITH_COLON"), record.text1.c_str()), "Arial", 12,
             kBlack, {Point(100, y), {0, 1}});
    addLabel(panel, strFormat("%s%s", CCLocalizedString("FANGYU_WITH_COLON"), record.text2.c_str()), "Arial", 12,
             kBlack, {Point(100, y - 20), {0, 1}});
}

}  // namespace

// Gives a percentage. The cap is in hundredths of a percent, so 7500 limits the result to 75. With
// a need of 120, 30 points give 25, while 200 points would give 166 and are cut to 75. No points
// give 0 even when nothing is needed, and a negative cap counts as 0.
float MethodUpLayer::chance(long long points, int need, int cap) {
    const float capped = static_cast<float>(std::max(cap, 0)) / 100.0f;
    if (points <= 0) return 0;
    if (need <= 0) return capped;
    const float p = static_cast<float>(points) / static_cast<float>(need) * 100.0f;
    return std::min(p, capped);
}

// init can fail only in the base layer, before the window exists, so a failed layer just has to be
// released. On success the layer is already a child of its own window, which keeps it alive after
// the autorelease.
MethodUpLayer* MethodUpLayer::create(const std::string& storageId) {
    auto* layer = new MethodUpLayer();
    layer->storageId_ = storageId;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MethodUpLayer::~MethodUpLayer() {
    safeRelease(target_);
}

void MethodUpLayer::setTarget(Object* target) {
    // The new target is retained before the old one is released, so setting the same object again
    // cannot free it in between.
    if (target) target->retain();
    safeRelease(target_);
    target_ = target;
}

// The layer builds the window it lives in and adds itself as a child. The window must be
// initialised before its size is read, as the layout of the Back button and the main box depends
// on it.
bool MethodUpLayer::init() {
    if (!Layer::init()) return false;
    // The window takes its reference over when it opens.
    window_ = new TabModelLayer();
    window_->init();
    window_->loadButton(kModule, true, true);
    window_->tabTitles().push_back("METHOD_UPGRADE");
    window_->setTabIndex(0, Point(0, 0), 0, false);
    window_->setDelegate(this);
    window_->addChild(this, 1);
    const Size size = window_->getWindowSize();
    // The window's title frame names it ("METHOD_UPGRADE") where the title goes.
    if (CCButton* back = captionButton(this, sel(&MethodUpLayer::backCallBack), "BUTTON_BACK", "20351", "20352")) {
        const Size b = back->getContentSize();
        back->setPosition(b.width / 2 + 4, size.height - b.height / 2 - 2);
        addChild(back, TabModelLayer::kZButton);
    }
    addBox(this, "1010", Size(size.width - 2, 280), {Point(size.width / 2, 142)});
    addBox(this, "27001", Size(276, 22), {Point(150, 260)});
    addBox(this, "3005", Size(276, 92), {Point(150, 198)});

    // Three nodes keep the changing parts apart. lower_ holds the slots and buttons and is only
    // hidden while a result shows; left_ and result_ are emptied and refilled as a whole.
    lower_ = Node::create();
    addChild(lower_, 1);
    if (NineSliceSprite* band = addBox(lower_, "27001", Size(276, 22), {Point(150, 136)}))
        shadowText(band, CCLocalizedString("USE_METHOD_TO_UPGRADE"), 18, kWhite, kBlack, Point(138, 11));
    addBox(lower_, "3005", Size(276, 72), {Point(150, 84)});
    for (int i = 0; i < kMaxChosen; ++i) {
        // Slot centres lie 54 apart: 42, 96, 150 and so on. They are kept because
        // updateCostMethods places the chosen icons on them.
        slots_[i] = Point(42 + 54.0f * static_cast<float>(i), 92);
        Sprite* slot = addPicture(lower_, "20101", {slots_[i]});
        const float h = slot ? slot->getContentSize().height : 50;
        if (CCButton* b = touchArea(this, sel(&MethodUpLayer::btnBackDelete), Size(52, h))) {
            // The button's tag is the slot index, which btnBackDelete uses as a position in
            // chosen_.
            b->setButtonTagVal(i);
            b->setPosition(slots_[i]);
            lower_->addChild(b, 3);
        }
    }
    probability_ = addLabel(lower_, strFormatChecked(CCLocalizedString("PROBABILITY_OF_SUCCESS"), 0, "%"), "Arial", 11,
                            kBlack, {Point(60, 56)});
    addLabel(lower_, CCLocalizedString("COST_WITH_COLON"), "Arial", 11, kBlack, {Point(158, 56), {0, 0.5f}});
    if (Sprite* gold = addPicture(lower_, "9102", {Point(190, 56), {0, 0.5f}})) gold->setScale(0.8f);
    cost_ = addLabel(lower_, "0", "Arial", 11, kBlack, {Point(212, 56), {0, 0.5f}});
    cancel_ = captionButton(this, sel(&MethodUpLayer::btnBackCancel), "BUTTON_CANCEL", "20301", "20302", "20303");
    upgrade_ = captionButton(this, sel(&MethodUpLayer::btnBackUpgrade), "UPGRADE", "20301", "20302", "20303");
    if (cancel_) {
        cancel_->setPosition(94, 26);
        // Both buttons start disabled because nothing is chosen yet; updateCostMethods enables
        // them with the first pick.
        cancel_->setDisable(true);
        lower_->addChild(cancel_, 2);
    }
    if (upgrade_) {
        upgrade_->setPosition(210, 26);
        upgrade_->setDisable(true);
        lower_->addChild(upgrade_, 2);
    }
    left_ = Node::create();
    left_->setContentSize(Size(290, 276));
    addChild(left_, 1);
    result_ = Node::create();
    addChild(result_, 3);

    addBox(this, "3004", Size(176, 270), {Point(386, 143)});
    shadowText(this, CCLocalizedString("CHOOSE_METHOD_TO_USE"), 18, kTitle, kBlack, Point(388, 264));
    list_ = CCMyListView::create(nullptr, Size(166, 236), 4, nullptr);
    if (list_) {
        // Its bottom centre at (388, 12).
        list_->setDisplayBox(Rect(388 - 83, 12, 166, 236));
        list_->setPosition(0, 0);
        list_->setTargetOftableCellTouchedTarget(this);
        list_->setSelectorOftableCellTouchedTarget(sel(&MethodUpLayer::btnBackSelect));
        addChild(list_, 2);
    }
    return true;
}

void MethodUpLayer::onEnter() {
    Layer::onEnter();
    // Listening starts before the request goes out, so its reply finds this layer registered.
    IntoDealNetCommand();
    request1702();
}

void MethodUpLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void MethodUpLayer::request1702() {
    // The lambda captures its own copy of the id and so does not depend on this layer's member.
    const std::string id = storageId_;
    gate_.send([id] { GameAction::Instance()->Action1702(id.c_str()); });
}

void MethodUpLayer::backCallBack(Object*) {
    // Closing the window can drop the last reference to this layer, and the target and selector
    // are still read afterwards.
    RetainGuard<MethodUpLayer> keep(this);
    if (window_) {
        // Without a delegate the window does not call tabModalLayerCloseBack, so Back returns to
        // the opening window instead of closing it as well.
        window_->setDelegate(nullptr);
        window_->closeModalLayer(true, true);
    }
    // The opener is told only after an accepted attempt; otherwise its data has not changed and
    // needs no refresh.
    if (target_ && selecter_ && levelled_) (target_->*selecter_)(this);
}

void MethodUpLayer::tabModalLayerCloseBack() {
    TabModelLayer* opener = windowToClose_;
    // Cleared before the call, so the opener is closed once even if this runs again.
    windowToClose_ = nullptr;
    if (opener) opener->closeModalLayer(true, true);
}

void MethodUpLayer::cmdHandle(ByteArray* msg) {
    if (!msg || !gate_.hear(msg)) return;
    if (msg->cmd == 1702) {
        loadLeft();
        loadRight();
    } else if (msg->cmd == 1703) {
        ReplyReader r(msg);
        const ReplyResult head = r.result();
        // The success byte is read before the result is judged, so that a reply cut short in it is
        // covered by r.cut() too.
        const uint8_t success = r.u8();
        const ReplyResult result = finishResult(head.code, head.message, r.cut());
        if (!result.ok()) {
            toast(result.message);
            return;
        }
        // Being accepted and succeeding are different things: a failed attempt is also an accepted
        // reply. Both set the flag and reload the data, and only the success byte decides which
        // result is shown.
        levelled_ = true;
        request1702();
        showResult(true, success != 0);
    }
}

void MethodUpLayer::loadLeft() {
    if (!left_) return;
    const SkillUpgradeData* d = SkillUpgradeData::instance();
    // level_ is set here and nowhere else in these methods. loadLeft has to run before loadRight,
    // whose call to updateCostMethods looks up the chance by this level.
    level_ = d->short1;
    left_->removeAllChildren();
    const RmsSkillData* levels = RmsSkillData::instance();
    float y = 240;
    if (const RmsSkillInfo* now = levels->getRmsSkillInfoByIdAndLv(d->int1, level_)) {
        if (cost_) cost_->setString(strFormat("%d", now->int4));
        const SkillUpgradeInfo* self = d->getSkillInfoByStorageId(d->text1);
        const RmsMarketItemInfo* item =
            self ? RmsMarketItemData::instance()->getRmsMarketItemInfo(self->int1) : nullptr;
        const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(static_cast<int16_t>(d->int1));
        // The name comes from the item catalogue, then from the method's record, and last from the
        // level's own text, so the heading does not depend on the manual being found among the
        // candidates.
        const std::string name = item ? item->name : method ? method->name : now->text1;
        shadowText(left_, name, 18, kName, kWhite, Point(150, 260));
        levelLines(left_, *now, 240);
        // The current level's lines take up 240 and 220, so the next level's start at 190. Without
        // a current record they move up to 240.
        y = 190;
    }
    if (const RmsSkillInfo* next = levels->getRmsSkillInfoByIdAndLv(d->int1, static_cast<int16_t>(level_ + 1))) {
        if (Sprite* arrow = addPicture(left_, "7025", {Point(50, 206)})) arrow->setRotation(90);
        levelLines(left_, *next, y);
    }
}

void MethodUpLayer::loadRight() {
    if (!list_) return;
    list_->removeAllCell();
    rows_.clear();
    // The old picks belong to the previous reply and may no longer exist. Clearing them before
    // updateCostMethods also empties the slots and disables the buttons.
    chosen_.clear();
    updateCostMethods();
    const Size row = list_->getSizeOfCell().width > 0 ? list_->getSizeOfCell() : kRow;
    for (const SkillUpgradeInfo& c : SkillUpgradeData::instance()->upgrades) {
        // Rows skip what the catalogues lack, so each keeps its candidate's id.
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(c.int1);
        const RmsSkillInfo* record = RmsSkillData::instance()->getRmsSkillInfoByIdAndLv(c.int2, c.short1);
        if (!item || !record) continue;
        auto* cell = new CCMyListViewCell();
        cell->init();
        cell->setContentSize(row);
        addBox(cell, "3001", Size(row.width - 6, row.height - 2), {Point(row.width / 2, row.height / 2)});
        if (Sprite* icon = getShopCCSprite(item->icon.c_str(), item->id, false, item->quality)) {
            icon->setPosition(30, row.height / 2);
            // Shrinks a tall icon to the row and never enlarges a small one. In a row 59 high, 51
            // is free, so an icon 102 high is halved. The inner max keeps an icon without height
            // from dividing by zero.
            icon->setScale(std::min(1.0f, (row.height - 8) / std::max(1.0f, icon->getContentSize().height)));
            cell->addChild(icon, 1);
        }
        if (CCLabelExtShadow* name = CCLabelExtShadow::create(item->name.c_str(), "STLiti", 14)) {
            name->setTextColor(kName);
            name->setStrokeColor(kWhite);
            const Size ns = name->getContentSize();
            name->setPosition(ns.width / 2 + 58, ns.height / 2 + 40);
            cell->addChild(name, 2);
        }
        if (Sprite* grade = addPicture(cell, strFormat("200%d", item->quality).c_str(), {Point(60, 18), {0, 0}, 2}))
            grade->setScale(0.8f);
        addLabel(cell, record->text1, "Arial", 12, kBlack, {Point(60, 4), {0, 0}, 2});
        addLabel(cell, strFormatChecked(CCLocalizedString("SCIENCE_LEVEL"), c.short1), "Arial", 12, kBlack,
                 {Point(108, 28), {0, 0}, 2});
        addPicture(cell, "6041", {Point(142, 36), {0.5f, 0.5f}, 2});
        // The tick is made hidden with each row and found again by its tag when the row is picked
        // or dropped.
        if (Sprite* tick = addPicture(cell, "6042", {Point(142, 36), {0.5f, 0.5f}, 3, kTagTick})) tick->setVisible(false);
        list_->addCell(cell);
        // Added together with the cell, so entry i of rows_ is the id of cell i. btnBackSelect and
        // btnBackDelete depend on the two staying in step.
        rows_.push_back(c.storageId);
    }
    list_->redrawList();
}

std::string MethodUpLayer::rowStorageId(unsigned row) const {
    return row < rows_.size() ? rows_[row] : std::string();
}

// Finds the row by comparing cell pointers, and gives -1 for a null or unknown cell.
int MethodUpLayer::rowOf(const Object* cell) const {
    if (!list_ || !cell) return -1;
    for (unsigned i = 0; i < list_->getCellCount(); ++i)
        if (list_->getCellAtIndex(i) == cell) return static_cast<int>(i);
    return -1;
}

// Toggles a row: a chosen one is dropped, another is added. btnBackDelete comes through here as
// well, so that picks, border and tick change together.
void MethodUpLayer::btnBackSelect(Object* sender) {
    auto* cell = dynamic_cast<CCListViewCell*>(sender);
    const int row = rowOf(cell);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const std::string& id = rows_[static_cast<size_t>(row)];
    auto it = std::find(chosen_.begin(), chosen_.end(), id);
    if (it != chosen_.end()) {
        chosen_.erase(it);
        cell->removeChildByTag(kTagFrame);
    } else {
        // Leaves before the tick is touched, so a press with all slots full changes nothing.
        if (static_cast<int>(chosen_.size()) >= kMaxChosen) return;
        chosen_.push_back(id);
        // Behind the row's own box, so it shows as the row's border.
        addBox(cell, "3002", cell->getContentSize(),
               {Point(cell->getContentSize().width / 2, cell->getContentSize().height / 2), {0.5f, 0.5f}, -1, kTagFrame});
    }
    if (Node* tick = cell->getChildByTag(kTagTick)) tick->setVisible(!tick->isVisible());
    updateCostMethods();
    // Picking a row while a result is showing dismisses it and brings the slots back.
    showResult(false, false);
}

void MethodUpLayer::btnBackDelete(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int slot = b ? b->getButtonTagVal() : -1;
    if (slot < 0 || slot >= static_cast<int>(chosen_.size()) || !list_) return;
    // Copied, because btnBackSelect erases this very entry from chosen_. Later picks then move up:
    // with A, B and C chosen, emptying the first slot leaves B and C in the first two.
    const std::string id = chosen_[static_cast<size_t>(slot)];
    for (unsigned i = 0; i < rows_.size(); ++i)
        if (rows_[i] == id) {
            btnBackSelect(list_->getCellAtIndex(i));
            return;
        }
}

void MethodUpLayer::btnBackCancel(Object*) {
    // Drops all picks at once, then resets each row directly. Ticks are set to hidden rather than
    // toggled, since rows that were not chosen are visited too.
    chosen_.clear();
    updateCostMethods();
    if (!list_) return;
    for (unsigned i = 0; i < list_->getCellCount(); ++i) {
        CCListViewCell* cell = list_->getCellAtIndex(i);
        if (!cell) continue;
        if (Node* tick = cell->getChildByTag(kTagTick)) tick->setVisible(false);
        cell->removeChildByTag(kTagFrame);
    }
}

void MethodUpLayer::btnBackUpgrade(Object*) {
    // A second press while a reply is still awaited is ignored, so the same picks are not sent
    // twice.
    if (chosen_.empty() || gate_.waiting()) return;
    std::string joined;
    // Each id is followed by a bar, the last one too: ids 12 and 15 become "12|15|".
    for (const std::string& id : chosen_) joined = strFormat("%s%s|", joined.c_str(), id.c_str());
    const std::string target = SkillUpgradeData::instance()->text1;
    gate_.send([target, joined] { GameAction::Instance()->Action1703(target.c_str(), joined.c_str()); });
}

void MethodUpLayer::btnBackContinue(Object*) {
    showResult(false, false);
}

void MethodUpLayer::updateCostMethods() {
    const bool any = !chosen_.empty();
    if (upgrade_) upgrade_->setDisable(!any);
    if (cancel_) cancel_->setDisable(!any);
    if (!lower_) return;
    // All slot icons are removed first, since dropping one pick shifts the others to different
    // slots.
    for (int i = 0; i < kMaxChosen; ++i) lower_->removeChildByTag(kTagSlotIcon + i);
    const SkillUpgradeData* d = SkillUpgradeData::instance();
    const RmsSkillData* levels = RmsSkillData::instance();
    long long points = 0;
    for (size_t i = 0; i < chosen_.size() && i < static_cast<size_t>(kMaxChosen); ++i) {
        const SkillUpgradeInfo* c = d->getSkillInfoByStorageId(chosen_[i]);
        if (!c) continue;
        // Each pick adds the int2 of its own level's record, while the need and the cap come from
        // the record of the manual being levelled. A pick without a record still shows its icon
        // but adds no points.
        if (const RmsSkillInfo* r = levels->getRmsSkillInfoByIdAndLv(c->int2, c->short1)) points += r->int2;
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(c->int1);
        if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", c->int1, false, item ? item->quality : 0)) {
            icon->setPosition(slots_[i]);
            lower_->addChild(icon, 2, kTagSlotIcon + static_cast<int>(i));
        }
    }
    const RmsSkillInfo* now = levels->getRmsSkillInfoByIdAndLv(d->int1, level_);
    if (!now || !probability_) return;
    // The fraction is cut off, not rounded: 50 points against a need of 150 show as 33.
    const int p = static_cast<int>(chance(points, now->int1, now->int3));
    probability_->setString(strFormatChecked(CCLocalizedString("PROBABILITY_OF_SUCCESS"), p, "%"));
}

void MethodUpLayer::showResult(bool show, bool success) {
    // The result and the slots take the same place, so one is hidden while the other shows.
    if (lower_) lower_->setVisible(!show);
    if (!result_) return;
    result_->removeAllChildren();
    if (!show) return;
    addBox(result_, "3005", Size(276, 92), {Point(150, 96)});
    addBox(result_, "27001", Size(120, 30), {Point(150, 72)});
    shadowText(result_, CCLocalizedString(success ? "UPGRADE_SUCCESSFULLY" : "UPGRADE_FAILED"), 26, kTitle, kBlack,
               Point(150, 114));
    addLabel(result_, strFormatChecked(CCLocalizedString("LEVEL_WITH_VALUE"), level_), "Arial", 12, kBlack,
             {Point(130, 72), {0.5f, 0.5f}, 2});
    if (Sprite* arrow = addPicture(result_, "7025", {Point(170, 72), {0.5f, 0.5f}, 2})) arrow->setScale(0.4f);
    // level_ still holds the level before the attempt until the new 1702 reply is loaded, so a
    // success at level 4 reads 4 to 5 and a failure 4 to 4.
    addLabel(result_, strFormat("%d", success ? level_ + 1 : level_), "Arial", 12, kBlack,
             {Point(184, 72), {0.5f, 0.5f}, 2});
    if (CCButton* goOn = captionButton(this, sel(&MethodUpLayer::btnBackContinue), "BUTTON_GOON")) {
        goOn->setPosition(150, 26);
        result_->addChild(goOn, TabModelLayer::kZButton);
    }
}
