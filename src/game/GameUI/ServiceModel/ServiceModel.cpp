/*
 * Builds a two-pane help window from the shared RmsGameHelpData table. init lays out both panes,
 * finds the topic and tip for a module id and hands them to loadLeft, which rebuilds and scrolls
 * the list and opens the page through loadRight. A touched cell arrives at tableCellTouched, which
 * moves the single highlight sprite and calls loadRight again. loadRight hides the page on show,
 * then reveals the cached page or has buildPage lay out a new one, so a tip index takes effect
 * only when a topic's page is first built.
 */
#include "game/GameUI/ServiceModel/ServiceModel.h"

#include <algorithm>

#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCScrollLayerExt.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/RmsGameHelpData.h"

using namespace engine;

namespace {

constexpr float kListWidth = 150;
constexpr float kListHeight = 252;
constexpr float kVisibleTopics = 6.5f;
constexpr Size kHolderSize(288, 268);
constexpr ccColor3B kHeadingColour{184, 60, 35};
constexpr ccColor3B kTitleColour{255, 255, 0};
constexpr int kZCellText = 100;

NineSliceSprite* panel(Node* parent, const char* name, const Size& size, const Point& at,
                       const Point& anchor = Point(0.5f, 0.5f)) {
    NineSliceSprite* s = NineSliceSprite::create(FIT_STR(name, "png"), size);
    if (!s) return nullptr;
    s->setAnchorPoint(anchor);
    s->setPosition(at);
    parent->addChild(s);
    return s;
}

const std::vector<RmsGameHelpInfo>& topics() {
    // Static, so the reference returned without a help table stays valid after the call.
    static const std::vector<RmsGameHelpInfo> kNone;
    RmsGameHelpData* help = RmsGameHelpData::instance();
    return help ? help->pages : kNone;
}

// A page's text at (x, y) from its bottom-left corner; y moves up past it.
void stack(Node* content, const std::string& text, float fontSize, float boxWidth, const ccColor3B& colour,
           float x, float& y) {
    // A long page: what scrolls into view renders then.
    LabelTTF* label = LabelTTF::createRenderedWhenSeen(text, "Arial", fontSize, Size(boxWidth, 0),
                                                       boxWidth > 0 ? gl::TextHAlign::Left : gl::TextHAlign::Center);
    if (!label) return;
    label->setColor(colour);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(x, y);
    content->addChild(label);
    // The label's measured height moves y, so the next text stacks above this one with a gap of 4
    // however many lines it wrapped to.
    y += label->getContentSize().height + 4;
}

}  // namespace

ServiceModel* ServiceModel::OpenGameHelpModel(short moduleId) {
    // A failed init gives this reference back and the caller gets null.
    auto* window = new ServiceModel();  // the window stack's reference
    if (!window->init(moduleId)) {
        window->release();
        return nullptr;
    }
    return window;
}

ServiceModel::~ServiceModel() {
    safeRelease(highlight_);
    // Balances the retain that loadRight made for each cached page.
    for (auto& [topic, page] : pages_) page->release();
}

bool ServiceModel::init(short moduleId) {
    if (!TabModelLayer::init()) return false;
    loadButton(0, true, false);
    const Size win = Director::instance()->getWinSize();
    const float w = win.width, h = win.height;

    panel(this, "1010", Size(w - 2, 280), Point(w / 2, 142));
    if (Sprite* titleBack = getCCSprite(FIT_STR("27004", "png").c_str(), nullptr)) {
        titleBack->setPosition(w / 2, h - 18);
        addChild(titleBack);
    }
    if (LabelTTF* title = getLabel(CCLocalizedString("GAME_HELP_TITLE"), nullptr, "STLiti", 20, Size(),
                                   gl::TextHAlign::Center)) {
        title->setColor(kTitleColour);
        title->setPosition(w / 2, h - 18);
        addChild(title);
    }

    panel(this, "1009", Size(174, 268), Point(94, 142));
    panel(this, "27001", Size(164, 262), Point(94, 142));
    topicList_ = CCMyListView::create(nullptr, Size(kListWidth, kListHeight), kVisibleTopics, nullptr);
    if (topicList_) {
        topicList_->setTargetOftableCellTouchedTarget(this);
        topicList_->setSelectorOftableCellTouchedTarget(sel(&ServiceModel::tableCellTouched));
        topicList_->setDisplayBox(Rect(0, 0, kListWidth, kListHeight));
        topicList_->setPosition(18, 16);
        addChild(topicList_);
        const Size cell = topicList_->getSizeOfCell();
        highlight_ = NineSliceSprite::create(FIT_STR("24012", "png"), Size(cell.width, cell.height + 6));
        if (highlight_) {
            // The sprite moves from cell to cell and has no parent in between; without this
            // reference removeFromParent could free it.
            highlight_->retain();
            highlight_->setPosition(cell.width / 2, cell.height / 2);
        }
    }

    panel(this, "1009", kHolderSize, Point(w - 8, 142), Point(1, 0.5f));
    panel(this, "1011", Size(280, 240), Point(w - 12, 130), Point(1, 0.5f));
    pageHolder_ = Node::create();
    pageHolder_->setContentSize(kHolderSize);
    pageHolder_->setAnchorPoint(Point(1, 0.5f));
    pageHolder_->setPosition(w - 8, 142);
    addChild(pageHolder_);

    if (moduleId == 0) {
        loadLeft(0, 0);
        return true;
    }
    RmsGameHelpData* help = RmsGameHelpData::instance();
    const RmsGameHelpInfo* topic = help ? help->getRmsGameHelpInfoById(moduleId) : nullptr;
    // currentIndex is read after getRmsGameHelpInfoById has found the topic, so the lookup must
    // stay ahead of this line. A non-null topic also implies a non-null help. An unknown module id
    // falls back to topic 0 and tip 0.
    loadLeft(topic ? help->currentIndex : 0, topic ? topic->getRmsTipsIndexById(moduleId) : 0);
    return true;
}

void ServiceModel::loadLeft(int topicIndex, int tipIndex) {
    if (!topicList_) return;
    // Taken off its cell before the cells go; the reference held in highlight_ keeps it for the
    // next selection.
    if (highlight_) highlight_->removeFromParent();
    topicList_->removeAllCell();
    const Size cellSize = topicList_->getSizeOfCell();
    const std::vector<RmsGameHelpInfo>& all = topics();
    for (const RmsGameHelpInfo& topic : all) {
        auto* cell = new CCMyListViewCell();  // the list's reference
        cell->init();
        cell->setContentSize(cellSize);
        const Point centre(cellSize.width / 2, cellSize.height / 2);
        panel(cell, "24011", Size(cellSize.width - 6, cellSize.height - 2), centre);
        if (LabelTTF* name =
                getLabel(topic.title.c_str(), nullptr, "Arial", 14, Size(), gl::TextHAlign::Center)) {
            name->setColor(kColorBlack);
            name->setPosition(centre);
            cell->addChild(name, kZCellText);
        }
        // A cell the list refuses has no other owner, so its first reference is dropped here.
        if (!topicList_->addCell(cell)) cell->release();
    }
    topicList_->redrawList();

    const int count = static_cast<int>(all.size());
    const float contentHeight = cellSize.height * static_cast<float>(count);
    if (contentHeight > kListHeight && topicIndex >= 0) {
        // Puts the top edge of the chosen topic at the top of the view. With 10 cells of height
        // 40, topic 3 gives 252 - 40 * 7 = -28.
        float y = kListHeight - cellSize.height * static_cast<float>(count - topicIndex);
        // Keeps the list from scrolling past its ends. In the same example the limits are 252 -
        // 400 = -148 and 0: topic 0 lands exactly on -148, the top of the list, while topic 9
        // would give 212 and is held at 0, the bottom.
        y = std::min(0.0f, std::max(kListHeight - contentHeight, y));
        if (CCListView* view = topicList_->getListView()) view->setContentOffset(Point(0, y), false);
        topicList_->setLastPos(Point(0, y));
    }

    const int shown = topicIndex >= 0 && topicIndex < count ? topicIndex : 0;
    // Must come before tableCellTouched, which asks for tip 0. The page is built here at tipIndex,
    // and the second call finds it cached and leaves its scroll position alone; the other way
    // round the requested tip would be lost.
    loadRight(shown, tipIndex);
    if (CCListViewCell* cell = topicList_->getCellAtIndex(static_cast<unsigned>(shown))) tableCellTouched(cell);
}

void ServiceModel::tableCellTouched(Object* sender) {
    auto* cell = dynamic_cast<CCListViewCell*>(sender);
    if (!cell) return;
    // Nothing to move when the touched cell already carries the highlight.
    if (highlight_ && highlight_->getParent() != cell) {
        highlight_->removeFromParent();
        const Size s = cell->getContentSize();
        highlight_->setPosition(s.width / 2, s.height / 2);
        cell->addChild(highlight_);
    }
    loadRight(static_cast<int>(cell->getIdx()), 0);
}

CCScrollLayerExt* ServiceModel::getPage(int topicIndex) const {
    auto it = pages_.find(topicIndex);
    return it == pages_.end() ? nullptr : it->second;
}

void ServiceModel::loadRight(int topicIndex, int tipIndex) {
    const std::vector<RmsGameHelpInfo>& all = topics();
    if (topicIndex < 0 || topicIndex >= static_cast<int>(all.size()) || !pageHolder_) return;
    // Before the first page is built getPage returns null here, so nothing is hidden. When the
    // same topic is chosen again its page is hidden and then shown again below.
    if (CCScrollLayerExt* shown = getPage(currentTopic_)) shown->setVisible(false);
    currentTopic_ = topicIndex;
    const RmsGameHelpInfo& topic = all[static_cast<size_t>(topicIndex)];

    const Size holder = pageHolder_->getContentSize();
    // One label serves all topics: it is created on the first call and only given new text and a
    // new position later.
    if (!titleLabel_) {
        titleLabel_ = CCLabelExtShadow::create("", "STLiti", 20);
        if (titleLabel_) pageHolder_->addChild(titleLabel_);
    }
    if (titleLabel_ && !topic.title.empty()) {
        titleLabel_->setString(topic.title);
        // Placed again for each title, since the position depends on the label's height: at 24
        // high its centre goes to 268 - 2 - 12 = 254.
        titleLabel_->setPosition(holder.width / 2, holder.height - 2 - titleLabel_->getContentSize().height / 2);
    }

    if (CCScrollLayerExt* page = getPage(topicIndex)) {
        page->setVisible(true);
        return;
    }
    if (CCScrollLayerExt* page = buildPage(topicIndex, tipIndex)) {
        // The cache holds its own reference besides the one of the parent node. A page that could
        // not be created is not stored, so the next selection tries again.
        page->retain();
        pages_[topicIndex] = page;
        pageHolder_->addChild(page);
    }
}

CCScrollLayerExt* ServiceModel::buildPage(int topicIndex, int tipIndex) {
    // Relies on loadRight having checked topicIndex and pageHolder_; there is no range check here.
    const RmsGameHelpInfo& topic = topics()[static_cast<size_t>(topicIndex)];
    const Size holder = pageHolder_->getContentSize();
    CCScrollLayerExt* page =
        CCScrollLayerExt::create(Rect(holder.width / 2 - kPageWidth / 2, 8, kPageWidth, kPageHeight));
    if (!page) return nullptr;
    page->setLockHorizontal(true);
    Node* content = page->getContentLayer();
    if (!content) return page;

    float y = 0;
    bool marked = false;
    float mark = 0;
    // The page is laid out from the bottom up, so the tips run from last to first to read in table
    // order from the top. For the same reason each tip's body is stacked before its heading, and
    // the topic's own text comes after the loop to end up above all tips.
    for (int i = static_cast<int>(topic.tips.size()) - 1; i >= 0; --i) {
        const RmsGameHelpInfoTips& tip = topic.tips[static_cast<size_t>(i)];
        stack(content, tip.text3, 12, 240, kColorBlack, 15, y);
        stack(content, tip.text2, 14, 0, kHeadingColour, 5, y);
        y += 4;
        if (i == tipIndex) {
            // Recorded after the heading, so the mark lies just above the whole tip and the
            // heading is in view when the page opens there.
            mark = y;
            marked = true;
        }
    }
    if (!topic.text3.empty()) stack(content, topic.text3, 12, 260, kColorBlack, 5, y);
    // With no matching tip the page opens at its very top.
    if (!marked) mark = y;
    page->setContentLayerSize(Size(kPageWidth, y));

    // The page's bottom goes 232 - mark above the view's bottom, so that the
    // mark meets the view's top edge. The content hangs from its top (at
    // its position), and the view's own bounds apply here already, so the
    // page does not glide there.
    float top = kPageHeight - mark + y;
    // Stops at the end of the page. With y = 350 and a mark of 300, top is 232 - 300 + 350 = 282
    // and stays. With a mark of 200 it would be 382, leaving a gap of 32 under the last tip, so it
    // is held at 350.
    if (top > y) top = y;
    else if (top < kPageHeight) top = kPageHeight;
    page->setContentOffset(Point(kPageWidth / 2, top), false);
    return page;
}
