/*
 * Shows one of four rankings as a paged list inside a single layer that the four tabs share.
 * Entering the layer or showing a tab sets the rank type and sends request 6005. The reply handler
 * then calls load, which reads RankData, counts the pages and draws the first one through
 * loadTable. The previous and next buttons only call loadTable again, so paging works on the rows
 * already received and sends nothing. The rank type also decides the fourth column's heading and
 * value, so it must be set before the request goes out.
 */
#include "game/GameUI/RankListModel/RankListLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RankData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr Size kListSize{464, 184};
// A page holds ten rows and the view only seven and a half, so a full page has to be scrolled.
constexpr float kVisibleRows = 7.5f;
constexpr ccColor3B kHeadingColour{255, 255, 0};
constexpr ccColor3B kTopThree[] = {{255, 0, 0}, {225, 0, 0}, {195, 0, 0}};
// The x centres of the four columns inside a row. The headings use the same values plus 8, which
// is the list's left edge in a window 480 wide: 480 / 2 - 464 / 2 = 8.
constexpr float kColumns[] = {48, 172, 292, 408};
// Indexed by tab, not by enum value: tab 1 is the level ranking (5) and tab 2 the arena (3). The
// order must match the titles that RankListModel gives its tabs.
constexpr TypeOfRank kTabTypes[] = {kRankStrength, kRankLevel, kRankArena, kRankChampionship};

}  // namespace

bool RankListLayer::init() {
    if (!Layer::init()) return false;
    initTable();
    return true;
}

// A filled parts_ means the layer is built already, so a second call adds nothing twice.
void RankListLayer::initTable() {
    if (!parts_.empty()) return;
    const float w = Director::instance()->getWinSize().width;
    window_parts::addBox(this, "1010", Size(w - 4, 240), {Point(w / 2, 160)});
    window_parts::addBox(this, "1009", Size(464, 230), {Point(w / 2, 160)});
    if (CCMyListView* list = CCMyListView::create(nullptr, kListSize, kVisibleRows, nullptr)) {
        // The list's lower edge is at 238 - 184 = 54, so its top stays at 238, below the headings
        // at 258.
        list->setPosition(w / 2 - kListSize.width / 2, 238 - kListSize.height);
        addChild(list, 1);
        parts_[kKeyList] = list;
    }
    parts_[kKeyOwnRank] = window_parts::addLabel(this, strFormatChecked(CCLocalizedString("RANK_WITH_VALUE"), "0"),
                                                 "Arial", 12, window_parts::kBlack, {Point(8, 20), Point(0, 0.5f)});
    parts_[kKeyRefresh] =
        window_parts::addLabel(this, " ", "Arial", 12, window_parts::kBlack, {Point(w - 8, 20), Point(1, 0.5f)});
    window_parts::addBox(this, "27001", Size(456, 30), {Point(w / 2, 258)});
    if (Node* headings = Node::create()) {
        addChild(headings, 2, kTagHeadings);
        const char* keys[] = {"MY_RANK", "PLAYER_LETTER", "LEVEL", "FIGHT_STRENGTH"};
        for (int k = 0; k < 4; ++k)
            window_parts::addShadowLabel(headings, CCLocalizedString(keys[k]), "STLiti", 18, kHeadingColour,
                                         window_parts::kBlack, {Point(kColumns[k] + 8, 258), Point(0.5f, 0.5f), 0, k + 1});
    }
    parts_[kKeyPage] =
        window_parts::addLabel(this, "0/0", "Arial", 15, window_parts::kBlack, {Point(w / 2, 20), Point(0.5f, 0.5f)});
    const struct {
        const char* picture;
        float dx;
        int tag;
    } buttons[] = {{"1371", -60, kTagPrevious}, {"1372", 60, kTagNext}};
    for (const auto& b : buttons) {
        CCButton* button = getButton(this, sel(&RankListLayer::btnCallBack), FIT_STR(b.picture, "png").c_str(), nullptr,
                                     nullptr, nullptr, nullptr, window_parts::kButtonPriority, "STLiti", 16, false);
        if (!button) continue;
        button->setPosition(w / 2 + b.dx, 20);
        addChild(button, 1, b.tag);
    }
}

// Uses find and not the index operator, so asking for an unknown key gives null without adding an
// entry. The map does not own its nodes; they live as children of the layer.
Node* RankListLayer::part(int key) const {
    auto it = parts_.find(key);
    return it == parts_.end() ? nullptr : it->second;
}

CCMyListView* RankListLayer::getList() const {
    return dynamic_cast<CCMyListView*>(part(kKeyList));
}

void RankListLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    // Each entry starts over with the strength ranking, whatever was shown before.
    rankType_ = kRankStrength;
    sendAction6005();
}

void RankListLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void RankListLayer::tabShown(TabModelLayer*, int tab) {
    // The range check protects the lookup in kTabTypes, which has four entries.
    if (tab < 0 || tab > 3) return;
    rankType_ = kTabTypes[tab];
    sendAction6005();
}

void RankListLayer::sendAction6005() {
    gate_.send([this] { GameAction::Instance()->Action6005(rankType_, 0, kAskedRows); });
}

// The gate is told of the reply, but its verdict is not used: a 6005 reply redraws the list
// whether or not this layer asked for it.
void RankListLayer::cmdHandle(ByteArray* reply) {
    if (!reply || reply->cmd != kReplyRanking) return;
    // The ranking is redrawn also while the window is hidden.
    gate_.hear(reply);
    load();
}

void RankListLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

void RankListLayer::load() {
    const RankData* data = RankData::instance();
    if (auto* own = dynamic_cast<LabelTTF*>(part(kKeyOwnRank)))
        own->setString(strFormatChecked(CCLocalizedString("RANK_WITH_VALUE"), data->text1));
    if (auto* refresh = dynamic_cast<LabelTTF*>(part(kKeyRefresh)))
        refresh->setString(strFormatChecked(CCLocalizedString("REFRESH_TIME_EVERYDAY"), data->text2));
    // Rounds up to whole pages: 100 rows give 109 / 10 = 10 pages, 101 rows give 11, and no rows
    // give 0.
    pages_ = (static_cast<int>(data->rows.size()) + kPageRows - 1) / kPageRows;
    // The list is emptied here as well as in loadTable, because with no rows loadTable(0) returns
    // at once and the former ranking's rows would stay.
    if (CCMyListView* list = getList()) list->removeAllCell();
    loadTable(0);
    // Tag 4 is the last heading, since initTable tags the headings k + 1. Only this column changes
    // its meaning between rankings.
    if (Node* headings = getChildByTag(kTagHeadings))
        if (auto* fourth = dynamic_cast<CCLabelExtShadow*>(headings->getChildByTag(4)))
            fourth->setString(CCLocalizedString(rankType_ == kRankChampionship ? "POINT" : "FIGHT_STRENGTH"));
}

void RankListLayer::loadTable(int page) {
    // A page that does not exist changes nothing.
    if (page < 0 || page >= pages_) return;
    CCMyListView* list = getList();
    if (!list) return;
    list->removeAllCell();
    page_ = page;
    if (auto* label = dynamic_cast<LabelTTF*>(part(kKeyPage))) label->setString(strFormat("%d/%d", page + 1, pages_));
    const std::vector<RankInfo>& rows = RankData::instance()->rows;
    const Size cell = list->getSizeOfCell();
    // The loop ends with the page or the data, whichever comes first: page 2 of 25 rows draws the
    // indices 20 to 24.
    for (int i = page * kPageRows; i < page * kPageRows + kPageRows && i < static_cast<int>(rows.size()); ++i) {
        const RankInfo& r = rows[static_cast<size_t>(i)];
        auto* row = new CCMyListViewCell();  // the list's reference
        row->setContentSize(cell);
        window_parts::addBox(row, "3005", Size(cell.width - 8, cell.height - 4), {Point(cell.width / 2, cell.height / 2)});
        // The index counts through the whole ranking and not within the page, so only the first
        // three rows of page 0 are drawn in red shades.
        const ccColor3B colour = i < 3 ? kTopThree[i] : window_parts::kBlack;
        const float size = i == 0 ? 14 : 12;
        // The championship shows int2 in the last column and the other rankings int3, in step with
        // the heading that load sets.
        const std::string texts[] = {strFormat("%d", r.int1), r.name, strFormat("%d", r.short2),
                                     strFormat("%d", rankType_ == kRankChampionship ? r.int2 : r.int3)};
        for (int k = 0; k < 4; ++k)
            window_parts::addLabel(row, texts[k], "Arial", size, colour,
                                   {Point(kColumns[k], cell.height / 2), Point(0.5f, 0.5f), 1, k + 1});
        list->addCell(row);
    }
    // Every page starts from the same offset, without animation, so the scroll position of the
    // page before is not carried over.
    if (CCListView* view = list->getListView()) view->setContentOffset(view->minContainerOffset(), false);
    list->redrawList();
}

// No bounds are checked here because loadTable ignores a page that does not exist: previous on
// page 0 asks for -1 and nothing changes.
void RankListLayer::btnCallBack(Object* sender) {
    auto* b = dynamic_cast<Node*>(sender);
    if (!b) return;
    if (b->getTag() == kTagPrevious) loadTable(page_ - 1);
    else if (b->getTag() == kTagNext) loadTable(page_ + 1);
}

// The rankings' four tabs share one layer.
engine::Node* makeRankingTab(TabModelLayer* window, int) {
    // Whichever tab is opened first creates the layer, and the others find it by asking the window
    // for all four tab layers. Rank type, page and reply gate thus exist once for the whole
    // window.
    if (auto* ranks = dynamic_cast<LazyTabWindow*>(window))
        for (int tab = 0; tab < 4; ++tab)
            if (Node* shared = ranks->tabLayer(tab)) return shared;
    return RankListLayer::create();
}
