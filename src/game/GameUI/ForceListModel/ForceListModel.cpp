/*
 * Runs the chapter window as a loop of request and reply. Choosing a chapter tab hides the shared
 * layer and asks the server for that chapter; the reply then draws it and shows it again. The
 * first reply also builds the tab strip, so until then there are no tabs to click. An error reply
 * closes a window that was never laid out, or else returns to the tab shown before. A few flags
 * tell a tab click made by the player from one made by the first layout or by a rollback.
 */
#include "game/GameUI/ForceListModel/ForceListModel.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ForceListModel/ChapterPlot.h"
#include "game/GameUI/ForceListModel/ForceListLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/DataLookup.h"
#include "game/data/ForceData.h"
#include "game/data/RmsForceData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
constexpr int kChapterMaker = 0;
constexpr int kFormationMaker = 1;
constexpr short kGuideFormation = 160;
constexpr short kGuideFormationToo = 1040;
}  // namespace

ForceListModel::~ForceListModel() {
    LeaveNetCommand();
    if (layer_) layer_->release();
}

bool ForceListModel::init() {
    initWindow({.buttonModuleId = 54, .help = true, .panel = false}, {});
    IntoDealNetCommand();
    firstShow_ = true;
    return true;
}

// With three linked chapters there are four titles, so formationTab() is 3: tabs 0 to 2 share the
// chapter maker and tab 3 gets the formation.
int ForceListModel::makerIndex(int tab) const { return tab == formationTab() ? kFormationMaker : kChapterMaker; }

ForceListLayer* ForceListModel::chapterLayer(bool make) {
    if (!layer_ && make) {
        layer_ = ForceListLayer::create();
        // The window keeps its own reference besides the one it holds as parent, and the
        // destructor gives it back. The layer starts hidden because it has no chapter yet.
        layer_->retain();
        layer_->setVisible(false);
        addChild(layer_, 0);
    }
    return layer_;
}

void ForceListModel::setCurForceId(int16_t forceId) {
    forceId_ = forceId;
    sendAction3001();
}

void ForceListModel::sendAction3001() {
    // Marks the coming reply as one the window asked for; startForceList() reveals the layer only
    // then and clears the mark.
    showOnReply_ = true;
    const int16_t id = forceId_;
    gate_.send([id] { GameAction::Instance()->Action3001(id); });
}

void ForceListModel::openCurrent() {
    const ForceData* data = ForceData::instance();
    if (data->short1 <= 0 || !RmsForceData::instance()->getRmsForceInfoByLinkId(data->short1)) {
        setCurForceId(0);
        return;
    }
    forceId_ = data->short1;
    loadForceShow();
}

void ForceListModel::cmdHandle(ByteArray* msg) {
    // Every chapter reply, asked for here or by the pre-battle screen, and
    // also while a battle hides the window.
    if (!msg || msg->cmd != kChapterReply) return;
    gate_.hear(msg);
    // The chapter's plot, once in this window.
    if (ForceData::instance()->byte1 == 1 && !plotShown_) {
        plotShown_ = true;
        ChapterPlot::show(ForceData::instance()->short1);
    }
    loadForceShow();
}

void ForceListModel::notifyResponseState(ByteArray* msg) {
    // Errors that the gate does not count as the answer to its own request leave the window alone.
    if (!gate_.failed(msg)) return;
    showOnReply_ = false;
    if (firstShow_) {
        // The chapter never came: the window that never showed goes.
        closeModalLayer(true, true);
        return;
    }
    // While this is set, tabMenuClick() only shows the layer again. Without it, going back would
    // count as a new choice and send another request. The layer still holds the old chapter, since
    // only a reply changes it.
    rollingBack_ = true;
    setCurTabIndex(fallbackTab_);
    curTab_ = fallbackTab_;
    tabMenuClick();
    rollingBack_ = false;
}

void ForceListModel::loadForceShow() {
    if (!firstShow_) {
        startForceList();
        return;
    }
    loadForceListModel(forceId_);
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // A tutorial at this step overrides the tab picked by loadForceListModel(), so this has to
    // come after it.
    if (guide->checkGuideIndex(kGuideFormation, 1) || guide->checkGuideIndex(kGuideFormationToo, 1))
        curTab_ = formationTab();
    setTabIndex(curTab_, Point(95, 0), 320, true);
    // Cleared only after the strip is set, so that a tabMenuClick() during setTabIndex() draws the
    // loaded chapter instead of requesting it again.
    firstShow_ = false;
}

void ForceListModel::loadForceListModel(int16_t forceId) {
    const int16_t wanted = forceId > 0 ? forceId : ForceData::instance()->short1;
    const RmsForceInfo* group = RmsForceData::instance()->getRmsForceInfoByLinkId(wanted);
    const std::string text = group ? group->linkIds : std::string();
    linked_.clear();
    tabTitles_.clear();
    // Ids outside 1 to 32767 are dropped, as they would not fit the int16_t list.
    for (int id : records::joinedIds(text))
        if (id > 0 && id <= INT16_MAX) linked_.push_back(static_cast<int16_t>(id));
    curTab_ = 0;
    if (linked_.empty()) {
        // No chapter id in the link text: one tab under the text itself.
        linked_.push_back(wanted);
        tabTitles_.push_back(text);
    } else {
        // For ids 5, 6 and 7 with 6 wanted, curTab_ becomes 1 and the titles are COMMON_BT, then
        // the names of 6 and 7. If the wanted id is not in the list, tab 0 stays chosen. The first
        // chapter's own name goes beside the back button instead.
        for (size_t i = 0; i < linked_.size(); ++i) {
            const RmsForceInfo* c = RmsForceData::instance()->getRmsForceInfoById(linked_[i]);
            tabTitles_.push_back(i == 0 ? std::string("COMMON_BT") : c ? c->name : std::string());
            if (linked_[i] == wanted) curTab_ = static_cast<int>(i);
        }
        const RmsForceInfo* first = RmsForceData::instance()->getRmsForceInfoById(linked_[0]);
        if (CCButton* back = wp::captionButton(this, sel(&ForceListModel::backToDirectory), "", "20351",
                                               "20352")) {
            back->setPosition(back->getContentSize().width / 2 + 3, 301);
            addChild(back, 2000, kTagBackButton);
            if (CCLabelExtShadow* name = wp::addShadowLabel(
                    this, first ? first->name : std::string(), "STLiti", 16, {245, 229, 169}, wp::kBlack,
                    {Point(back->getContentSize().width / 2 + 28, 301), {0.5f, 0.5f}, 2001, kTagChapterName})) {
                // Within the back button's width, left of the tab strip.
                const float room = back->getContentSize().width;
                const float w = name->getContentSize().width;
                if (w > room && w > 0) name->setScale(room / w);
            }
        }
    }
    // Must be added last: formationTab() is taken from the number of titles.
    tabTitles_.push_back("BATTLE_FORMATION");
}

void ForceListModel::tabMenuClick() {
    // Read before shownTab_ is overwritten below, as it is the tab an error returns to. It is -1
    // on the first call, which falls back to tab 0.
    const int previous = shownTab_;
    LazyTabWindow::tabMenuClick();
    shownTab_ = curTab_;
    if (curTab_ == formationTab()) {
        if (layer_) layer_->setVisible(false);
        return;
    }
    if (rollingBack_ || firstShow_) {
        if (firstShow_) startForceList();
        if (rollingBack_ && layer_) layer_->setVisible(true);
        return;
    }
    // Another chapter: shown by its reply; an error goes back to this tab.
    fallbackTab_ = previous >= 0 ? previous : 0;
    if (layer_) layer_->setVisible(false);
    if (curTab_ >= 0 && curTab_ < static_cast<int>(linked_.size())) forceId_ = linked_[static_cast<size_t>(curTab_)];
    sendAction3001();
}

void ForceListModel::startForceList() {
    ForceListLayer* layer = chapterLayer(true);
    const bool chapterTab = curTab_ >= 0 && curTab_ < static_cast<int>(linked_.size());
    int16_t id = chapterTab ? linked_[static_cast<size_t>(curTab_)] : ForceData::instance()->short1;
    // If the tab is for chapter 6 and a reply nobody here asked for loads chapter 9, the layer is
    // given 9. After a request of this window it is given the tab's 6.
    if (ForceData::instance()->short1 > 0 && chapterTab && id != ForceData::instance()->short1 && !showOnReply_) {
        // A reply for another chapter than the tab's (the pre-battle screen's).
        id = ForceData::instance()->short1;
    }
    layer->setCurForceId(id);
    // When the player has moved to the formation tab before the reply came, the layer is updated
    // but stays hidden.
    if (showOnReply_ && chapterTab) layer->setVisible(true);
    showOnReply_ = false;
}

void ForceListModel::setVisible(bool visible) {
    LazyTabWindow::setVisible(visible);
    // The layer is left out on the formation tab, where it must stay hidden when the window comes
    // back.
    if (layer_ && curTab_ != formationTab() && !firstShow_) layer_->setVisible(visible);
}

void ForceListModel::backToDirectory(Object*) {
    if (layer_) layer_->closeForceList(true);
}

void ForceListModel::closeCallBack(Object* sender) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    if (guide->checkGuideIndex(kGuideFormation, 3)) GameAction::Instance()->Action1071(1, kGuideFormation);
    LazyTabWindow::closeCallBack(sender);
}

// The chapter tabs share the window's one chapter layer.
engine::Node* makeChapterTab(TabModelLayer* window, int) {
    // Returns the same layer for whichever chapter tab asks, or null if the window is of another
    // type.
    auto* w = dynamic_cast<ForceListModel*>(window);
    return w ? w->chapterLayer(true) : nullptr;
}
