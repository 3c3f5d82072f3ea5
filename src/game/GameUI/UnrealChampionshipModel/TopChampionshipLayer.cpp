/*
 * Shows the finalists on the left and the player's own battles on the right, and replays a battle
 * when its row is touched. Entering the tab sends 3605; its answer makes or reloads two lists,
 * which then draw their rows straight from TopChampionData. A touch on a battle sends 3650, and
 * that answer fills BattleData and changes the scene layer. Both lists share one set of callbacks
 * and are told apart by their tag index.
 */
#include "game/GameUI/UnrealChampionshipModel/TopChampionshipLayer.h"

#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCListViewCell.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/data/TopChampionData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kTitleStroke{94, 28, 28};
constexpr ccColor3B kTitleText{255, 244, 1};
constexpr ccColor3B kVsColour{184, 60, 35};

// Entry i, or null past the end. The pointer goes into the vector itself, so it is for use at once
// and not for keeping.
template <class T>
const T* at(const std::vector<T>& list, unsigned i) {
    return i < list.size() ? &list[i] : nullptr;
}

// A label of the cell by tag, made once.
LabelTTF* cellLabel(CCListViewCell* cell, int tag, const Point& anchor, int z = 0) {
    // A label found by its tag keeps the anchor and depth it was made with; callers set the text
    // and position anew each time.
    if (auto* l = dynamic_cast<LabelTTF*>(cell->getChildByTag(tag))) return l;
    return addLabel(cell, "", "Arial", 12, kWhite, {Point(), anchor, z, tag});
}

}  // namespace

bool TopChampionshipLayer::init() {
    if (!Layer::init()) return false;
    initTopChampionship();
    return true;
}

// Draws the backgrounds, which don't depend on any reply. On a screen 480 wide, w is 228: the left
// box spans 7 to 235 and the right one 242 to 470.
void TopChampionshipLayer::initTopChampionship() {
    const float W = Director::instance()->getWinSize().width;
    addBox(this, "1010", Size(W - 4, 280), {Point((W - 4) / 2 + 2, 142)});
    const float w = (W - 4) / 2 - 10;
    addBox(this, "1009", Size(w, 270), {Point(w / 2 + 7, 142)});
    addBox(this, "1009", Size(w, 270), {Point(1.5f * w + 14, 142)});
}

// Registers for replies before sending the request, so the answer finds a listener. Each entry
// asks again.
void TopChampionshipLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->ActionRequest(3605); });
}

void TopChampionshipLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void TopChampionshipLayer::cmdHandle(ByteArray* reply) {
    // Only the answers this tab asked for, so the championships' fights never
    // start a replay here, nor a replay their matches.
    if (gate_.hear(reply) != ReplyGate::kOwnAnswer) return;
    if (reply->cmd == 3605) loadTopChampionship();
    else if (reply->cmd == 3650) replay(reply);
}

// The tag index is what the shared callbacks use to tell the lists apart. On failure it returns
// null, and the next load tries again because the field is still null.
CCListView* TopChampionshipLayer::makeList(int tagIndex, const Size& size, const Point& where) {
    CCListView* list = CCListView::create(this, size, tagIndex);
    if (!list) return nullptr;
    list->setDirection(1);
    list->setVerticalFillOrder(CCListView::kFillTopDown);
    list->setDelegate(this);
    list->setPosition(where);
    addChild(list, 2);
    return list;
}

// Runs again with each 3605 answer. Headings and hints are removed by tag first so they don't pile
// up, while the two lists are kept and reloaded.
void TopChampionshipLayer::loadTopChampionship() {
    const float W = Director::instance()->getWinSize().width;
    const TopChampionData* data = TopChampionData::instance();
    removeChildByTag(kTagHeaders, true);
    removeChildByTag(kTagHint, true);
    removeChildByTag(kTagBattleHint, true);
    Node* headers = Node::create();
    addChild(headers, 1, kTagHeaders);
    for (const auto& [key, x] : {std::pair{"THE_LAST_THREE", W / 4}, std::pair{"MY_GRAND", 3 * W / 4}}) {
        if (Sprite* back = getCCSprite(FIT_STR("27004", "png").c_str(), nullptr)) {
            back->setScale(0.8f);
            back->setPosition(x, 260);
            headers->addChild(back);
        }
        addShadowLabel(headers, CCLocalizedString(key), "STLiti", 18, kTitleText, kTitleStroke, {Point(x, 260), {0.5f, 0.5f}, 1});
    }
    // Without finalists a hint takes the list's place. An existing list is only hidden, so a later
    // answer can show it again.
    if (data->players.empty()) {
        if (finalists_) finalists_->setVisible(false);
        addLabel(this, CCLocalizedString("DECISIVE_HINT"), "Arial", 12, kWhite, {Point(120, 140), {0.5f, 0.5f}, 3, kTagHint}, 220,
                 gl::TextHAlign::Center);
    } else if (finalists_) {
        finalists_->setVisible(true);
        finalists_->reloadData();
    } else {
        finalists_ = makeList(kFinalists, Size(220, 230), Point(10, 10));
        if (finalists_) finalists_->reloadData();
    }
    // Cut to a whole number. At a width of 480 this is 242, the left edge of the right box, and
    // the hint's centre is 242 + 114 = 356.
    const float x = static_cast<float>(static_cast<int>(W - 10 - 228));
    // A text in the data takes the place of the battle list, even if there are battles.
    if (!data->text1.empty()) {
        if (battles_) battles_->setVisible(false);
        addLabel(this, data->text1, "Arial", 12, kWhite, {Point(x + 114, 140), {0.5f, 0.5f}, 3, kTagBattleHint}, 228,
                 gl::TextHAlign::Center);
    } else if (battles_) {
        battles_->setVisible(true);
        battles_->reloadData();
    } else {
        battles_ = makeList(kBattles, Size(228, 230), Point(x, 10));
        if (battles_) battles_->reloadData();
    }
}

unsigned TopChampionshipLayer::numberOfCellsInTableView(CCListView* list) {
    const TopChampionData* data = TopChampionData::instance();
    if (!list) return 0;
    if (list->getTagIndex() == kFinalists) return static_cast<unsigned>(data->players.size());
    if (list->getTagIndex() == kBattles) return static_cast<unsigned>(data->battles.size());
    return 0;
}

// Any list other than the finalists, a null one included, gets the battle size.
Size TopChampionshipLayer::cellSizeForTable(CCListView* list) {
    return list && list->getTagIndex() == kFinalists ? finalistCell_ : battleCell_;
}

// Takes a used cell from the list if it has one. The size is set only on new cells, and the fill
// methods have to replace whatever an earlier row left behind.
CCListViewCell* TopChampionshipLayer::tableCellAtIndex(CCListView* list, unsigned i) {
    if (!list || i >= numberOfCellsInTableView(list)) return nullptr;
    CCListViewCell* cell = list->dequeueCell();
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        cell->setContentSize(cellSizeForTable(list));
    }
    if (list->getTagIndex() == kFinalists) fillFinalist(cell, i);
    else fillBattle(cell, i);
    return cell;
}

// The box and ground are made once, with tag 3001 as the sign that they exist. The rank picture
// and portrait differ by row and are replaced on each call.
void TopChampionshipLayer::fillFinalist(CCListViewCell* cell, unsigned i) {
    const TopPlayerInfo* p = at(TopChampionData::instance()->players, i);
    if (!p) return;
    if (!cell->getChildByTag(3001)) {
        addBox(cell, "1017", Size(220, 72), {Point(110, 38), {0.5f, 0.5f}, -1});
        addPicture(cell, "33102", {Point(10, 38), {0, 0.5f}, 0, 3001});
    }
    Node* ground = cell->getChildByTag(3001);
    const float groundWidth = ground ? ground->getContentSize().width : 0;
    cell->removeChildByTag(4001, true);
    // The picture's name ends in the rank counted from 1, so row 0 uses "33111".
    addPicture(cell, strFormat("3311%d", i + 1).c_str(), {Point(10 + groundWidth / 2, 38), {0.5f, 0.5f}, 1, 4001});
    cell->removeChildByTag(5001, true);
    // Grows past each picture that was made. A ground of 40 and a portrait of 50 put the text at
    // 10 + 40 + 50 + 4 = 104; without a portrait it moves left to 54.
    float right = 10 + groundWidth;
    if (Sprite* head = getHeadCCSprite(p->name.c_str(), p->int4, true, -1, 0)) {
        head->setAnchorPoint(Point(0, 0.5f));
        head->setPosition(right, 38);
        cell->addChild(head, 1, 5001);
        right += head->getContentSize().width;
    }
    const float x = right + 4;
    // Three lines around the middle at 38: the anchors make the first sit above 46, the second
    // centre on 38 and the third hang below 30.
    const struct {
        int tag;
        float y;
        Point anchor;
        std::string text;
    } rows[] = {{6001, 46, Point(0, 0), p->text1},
                {7001, 38, Point(0, 0.5f), strFormatChecked(CCLocalizedString("LEVEL_WITH_VALUE"), p->short1)},
                {8001, 30, Point(0, 1), strFormat("%s\xEF\xBC\x9A%d", CCLocalizedString("FIGHT_STRENGTH"), p->int3)}};
    for (const auto& r : rows)
        if (LabelTTF* l = cellLabel(cell, r.tag, r.anchor, 2)) {
            l->setString(r.text.c_str());
            l->setPosition(x, r.y);
        }
}

// Labels are reused by tag; the result mark is replaced because its picture depends on byte1,
// where 1 is a win.
void TopChampionshipLayer::fillBattle(CCListViewCell* cell, unsigned i) {
    const TopBattleInfo* b = at(TopChampionData::instance()->battles, i);
    if (!b) return;
    float x = 5;
    LabelTTF* round = cellLabel(cell, 11001, Point(0, 0.5f));
    LabelTTF* vs = cellLabel(cell, 12001, Point(0, 0.5f));
    LabelTTF* rival = cellLabel(cell, 13001, Point(0, 0.5f));
    for (auto [label, text] : {std::pair{round, strFormatChecked(CCLocalizedString("ROUND_WITH_NUM"), b->short1)},
                               std::pair{vs, std::string(CCLocalizedString("VS"))}, std::pair{rival, b->name}}) {
        if (!label) continue;
        label->setString(text.c_str());
        label->setPosition(x, 15);
        // The width is read after the new text is set. Texts 40 and 15 wide put the three labels
        // at 5, 50 and 70.
        x += label->getContentSize().width + 5;
    }
    if (vs) vs->setColor(kVsColour);
    cell->removeChildByTag(14001, true);
    Sprite* mark = addPicture(cell, b->byte1 == 1 ? "8069" : "8070", {Point(140, 15), {0, 0.5f}, 0, 14001});
    const float markWidth = mark ? mark->getContentSize().width : 0;
    if (LabelTTF* result = cellLabel(cell, 15001, Point(0.5f, 0.5f), 1)) {
        result->setString(CCLocalizedString(b->byte1 == 1 ? "WIN_MARK" : "FAIL_MARK"));
        result->setPosition(140 + markWidth / 2, 15);
    }
    if (!cell->getChildByTag(16001)) addPicture(cell, "1326", {Point(140 + markWidth, 15), {0, 0.5f}, 1, 16001});
}

// Only battle rows react. The row's text1 is the id of the fight to ask for, and sending through
// the gate lets cmdHandle() know the answer as its own.
void TopChampionshipLayer::tableCellTouched(CCListView* list, CCListViewCell* cell) {
    if (!list || !cell || list->getTagIndex() != kBattles) return;
    const TopBattleInfo* b = at(TopChampionData::instance()->battles, cell->getIdx());
    if (!b) return;
    const std::string id = b->text1;
    gate_.send([&id] { GameAction::Instance()->Action3650(id.c_str()); });
}

// Reads the fields in the order they stand in the reply, then hands the same reply to
// doBattleStruct() for the fight itself. A failed result returns before BattleData is touched.
void TopChampionshipLayer::replay(ByteArray* reply) {
    ReplyReader r(reply);
    if (!r.result().ok()) return;
    BattleData* fight = BattleData::forceInstance();
    fight->result = r.i8();
    fight->message = r.text();
    fight->grade = r.i8();
    AppDatarecive::doBattleStruct(reply, fight, false);
    // Set before changeLayer(), so the new layer starts with the right type.
    StaticData::instance()->battleType = kBattleType;
    SceneControl::instance()->changeLayer(1);
}
