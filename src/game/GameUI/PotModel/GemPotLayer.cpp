/*
 * Shows the stored gems and asks the server to compose them. onEnter requests list 1230; its reply
 * makes loadLeft rebuild the grid, which fills its cells through gridScrollLoad, and then
 * loadRight shows the selected gem. Both sides look gems up by index in GemPotData, so no gem
 * pointer is kept between calls. The buttons open GemCompLayer or send 1231 directly, and a
 * successful 1231 reply requests the list again, which starts the same path over.
 */
#include "game/GameUI/PotModel/GemPotLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/PotModel/GemCompLayer.h"
#include "game/GameUI/PotModel/PotHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/ColorData.h"
#include "game/data/GemPotData.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

// The code below reads the need and the next gem through this function and gemNext instead of
// naming the columns, so a change in the catalogue's layout touches these two alone.
int32_t gemNeed(const RmsGemInfo& gem) {
    return gem.int2;
}

int32_t gemNext(const RmsGemInfo& gem) {
    return gem.int3;
}

namespace {

const Size kPanel(200, 220);

// Null for an index outside the list, such as -1 for no selection or a blank cell after the last
// gem. The pointer leads into the list itself and must not be held until a later reply.
const GemInfo* gemAt(int i) {
    const auto& gems = GemPotData::instance()->gems;
    return i >= 0 && i < static_cast<int>(gems.size()) ? &gems[static_cast<size_t>(i)] : nullptr;
}

ccColor3B colourOf(const RmsGemInfo* gem) {
    const ColorInfo* c = gem ? gem->color() : nullptr;
    if (!c) return {0, 0, 0};
    // The colour is packed as red, green and blue from the high byte down: 0xFF8000 gives 255,
    // 128, 0. A gem without a colour record is black.
    return {static_cast<uint8_t>((c->rgb >> 16) & 0xFF), static_cast<uint8_t>((c->rgb >> 8) & 0xFF),
            static_cast<uint8_t>(c->rgb & 0xFF)};
}

// The picture and quality belong to the gem's market item, not to the gem. Without either record
// the result is null and the callers leave the icon out.
Sprite* gemIcon(const RmsGemInfo* gem) {
    const RmsMarketItemInfo* item = gem ? gem->marketItem() : nullptr;
    return item ? getShopCCSprite(item->icon.c_str(), 0, true, item->quality) : nullptr;
}

}  // namespace

GemPotLayer* GemPotLayer::create() {
    return createWithInit(new GemPotLayer(), [](GemPotLayer* l) { return l->init(); });
}

bool GemPotLayer::init() {
    if (!Layer::init()) return false;
    initLeft();
    initRight();
    return grid_ && panel_;
}

void GemPotLayer::initLeft() {
    grid_ = GridScrollLayer::create();
    if (!grid_) return;
    const float cellHeight = pot::cellSize().height;
    grid_->setMustParameters(Rect(0, 0, 200, 270), 3, 3, 9, kScrollTypeHorizontal, false);
    grid_->setDisStartY(10);
    // The gap between rows is a fifth of the height three rows leave free, at most 16. Cells 70
    // high leave 60 and get a gap of 12; cells 60 high leave 90, and 18 is cut to 16.
    grid_->setVerticalDisH(static_cast<int>(std::min(16.0f, (270 - 3 * cellHeight) / 5)));
    grid_->setChooseType(kChooseTypeMoving);
    grid_->setIsOnlyShow(true);
    grid_->setDelegate(this);
    grid_->setPosition(36, 0);
    addChild(grid_);
}

void GemPotLayer::initRight() {
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1011", "png"), kPanel)) {
        box->setPosition(372, 156);
        addChild(box);
    }
    panel_ = Node::create();
    panel_->setContentSize(kPanel);
    panel_->setAnchorPoint(Point(0.5f, 0.5f));
    panel_->setPosition(370, 156);
    addChild(panel_, 1);
}

void GemPotLayer::onEnter() {
    // Each method here that sends a request first opens an Asking on the gate, and cmdHandle drops
    // replies the gate refuses. A new request should follow the same pattern.
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    // The layer joins the reply handling before it asks for the list, so the answer finds it
    // listening. onExit is the counterpart.
    IntoDealNetCommand();
    GameAction::Instance()->Action1230();
}

void GemPotLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void GemPotLayer::loadLeft() {
    if (!grid_) return;
    // Read before the old grid content is removed and set again before the new cells are built,
    // which carries the selection over the rebuild.
    const int selected = grid_->getSelectIndex();
    const int gems = static_cast<int>(GemPotData::instance()->gems.size());
    grid_->removeGridScroll(true);
    // At least one full page of 3 x 3 is laid out: 4 gems give 9 cells, 5 of them left blank by
    // gridScrollLoad, while 10 gems give 10.
    grid_->setAllCount(gems < 10 ? 9 : gems);
    grid_->setChooseType(kChooseTypeMoving);
    grid_->setSelectIndex(selected);
    grid_->initGridScroll(false);
    // Without the lower bound a selection of -1 would become 65535 in the cast and leave the right
    // side empty; with it the first gem is shown.
    loadRight(static_cast<unsigned short>(std::max(0, grid_->getSelectIndex())));
}

void GemPotLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int i) {
    const GemInfo* gem = gemAt(i);
    if (!cell || !gem) return;
    const Size size = cell->getContentSize();
    const RmsGemInfo* entry = gem->gem();
    if (Sprite* icon = gemIcon(entry)) {
        icon->setPosition(size.width / 2, size.height / 2);
        cell->addChild(icon);
    }
    cell->addChild(LayerColor::create({0, 0, 0, 128}, size.width, 20), 1);
    if (LabelTTF* count = LabelTTF::create(strFormat("%d", gem->count), "Arial", 12)) {
        count->setPosition(size.width / 2, 10);
        cell->addChild(count, 2);
    }
    if (Sprite* plate = getCCSprite(FIT_STR("8002", "png").c_str(), nullptr)) {
        plate->setAnchorPoint(Point(0.5f, 1));
        plate->setPosition(size.width / 2, 0);
        cell->addChild(plate, 2);
        if (LabelTTF* name = LabelTTF::create(entry ? entry->name : std::string(), "Arial", 12)) {
            name->setColor(colourOf(entry));
            // The plate hangs from the cell's bottom edge, so its middle lies below zero: a plate
            // 20 high puts the name at -10.
            name->setPosition(size.width / 2, -plate->getContentSize().height / 2);
            shrinkToWidth(name, plate->getContentSize().width - 4);
            cell->addChild(name, 3);
        }
    }
}

void GemPotLayer::gridScrollClick(GridScrollLayer* grid) {
    if (grid) loadRight(static_cast<unsigned short>(std::max(0, grid->getSelectIndex())));
}

void GemPotLayer::loadRight(unsigned short index) {
    if (!panel_) return;
    // Emptied before the lookup, so an index without a gem leaves a blank panel with no buttons
    // rather than the previous gem's details.
    panel_->removeAllChildrenWithCleanup(true);
    const GemInfo* gem = gemAt(index);
    if (!gem) return;
    const RmsGemInfo* entry = gem->gem();
    const float w = kPanel.width, h = kPanel.height;
    if (Sprite* icon = gemIcon(entry)) {
        icon->setAnchorPoint(Point(0, 1));
        icon->setPosition(10, h - 10);
        panel_->addChild(icon);
    }
    if (Sprite* plate = getCCSprite(FIT_STR("8002", "png").c_str(), nullptr)) {
        plate->setAnchorPoint(Point(0, 1));
        plate->setPosition(64, h - 7);
        panel_->addChild(plate);
    }
    const ccColor3B colour = colourOf(entry);
    const std::string info =
        entry ? strFormatChecked(CCLocalizedString("GEM_IN_POT_INFO"), entry->name, colour.r, colour.g, colour.b,
                                 entry->short1, entry->text2, entry->text3)
              : std::string();
    float below = h - 10;
    if (CCLabelExtHTML* label = CCLabelExtHTML::create(info, Size(w - 76, 0), 0, "Arial", 12, {0, 0, 0})) {
        label->setAnchorPoint(Point(0, 1));
        label->setPosition(66, h - 10);
        panel_->addChild(label, 1);
        // The upgrade text starts 16 under the info text, whose height depends on its wrapping: a
        // label 60 high in the panel of 220 gives 220 - 10 - 76 = 134. Without the label it starts
        // at 210.
        below = h - 10 - (label->getContentSize().height + 16);
    }
    // Null at the end of a line and also when the catalogue lacks the next gem; the upgrade text
    // is then left out, but the buttons are still added.
    const RmsGemInfo* next = entry && gemNext(*entry) != 0 ? gemOfShopId(gemNext(*entry)) : nullptr;
    if (next) {
        const std::string upgrade = strFormatChecked(CCLocalizedString("GEM_UPGRADE_DESC"), gemNeed(*entry),
                                                     entry->name, 0, 0, 0, 1, next->name, 0, 0, 0, next->text2);
        if (CCLabelExtHTML* label = CCLabelExtHTML::create(upgrade, Size(w - 30, 0), 0, "Arial", 12, {0, 0, 0})) {
            label->setAnchorPoint(Point(0, 1));
            label->setPosition(10, below);
            panel_->addChild(label, 1);
        }
    }
    const struct {
        const char* key;
        ObjectSelector selector;
        float y;
    } buttons[] = {{"SYNTHESIS", sel(&GemPotLayer::btnCompCallBack), 66},
                   {"AUTO_SYNTHESIS", sel(&GemPotLayer::btnAutoCompCallBack), 26}};
    for (const auto& b : buttons)
        if (CCButton* button = window_parts::tagged(
                window_parts::captionButton(this, b.selector, b.key, "20301", "20302", "20303"), 0)) {
            // Buttons are placed by their centre, 10 from the right edge: one 60 wide sits at 200
            // - 10 - 30 = 160.
            button->setPosition(w - 10 - button->getContentSize().width / 2, b.y);
            panel_->addChild(button, 2);
        }
}

void GemPotLayer::btnCompCallBack(Object*) {
    if (!grid_) return;
    // The index isn't raised to 0 here, so without a selection no dialog opens. The dialog's
    // pointer needn't be kept, as its modal layer holds it, and its copy of the gem outlasts a
    // reload of the list.
    if (const GemInfo* gem = gemAt(grid_->getSelectIndex())) GemCompLayer::create(gem);
}

void GemPotLayer::btnAutoCompCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action1231(2, 0, 0);
}

void GemPotLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Asking asking(gate_);
    if (!gate_.hear(msg)) return;
    if (msg->cmd == kReplyList) {
        // Nothing is read from the message here; the grid is rebuilt from GemPotData.
        loadLeft();
        return;
    }
    if (msg->cmd != kReplyCompose) return;
    const ReplyResult result = readResult(msg);
    // Only a success asks for the list again, while the toast shows the server's message either
    // way.
    if (result.ok()) GameAction::Instance()->Action1230();
    pot::toast(result.message);
}
