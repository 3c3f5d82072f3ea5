/*
 * Makes the content of a window's tabs only when a tab is first clicked, then keeps it and
 * switches visibility. Makers come from a registry, looked up by class name and index; a tab
 * without one gets a text line instead. Each layer is retained in layers_ until the window is
 * destroyed.
 */
#include "game/GameUI/common/LazyTabWindow.h"

#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/TabLayerRegistry.h"

using namespace engine;

LazyTabWindow::~LazyTabWindow() {
    for (auto& [tab, layer] : layers_) layer->release();
}

void LazyTabWindow::initWindow(const Frame& frame, std::initializer_list<const char*> titles,
                               std::vector<short> moduleIds) {
    initWithBg("");
    loadButton(frame.buttonModuleId, true, frame.help);
    if (frame.panel) addPanel();
    for (const char* t : titles) tabTitles_.push_back(t);
    if (!moduleIds.empty()) {
        // Pairs each module id with the tab at the same position.
        std::vector<short> tabs;
        for (size_t i = 0; i < moduleIds.size(); ++i) tabs.push_back(static_cast<short>(i));
        hiddenCurMode(moduleIds, tabs);
    }
}

void LazyTabWindow::addPanel() {
    const float w = Director::instance()->getWinSize().width;
    if (NineSliceSprite* panel = NineSliceSprite::create(FIT_STR("1010", "png"), Size(w - 2, 280))) {
        panel->setPosition(w / 2, 142);
        addChild(panel);
    }
}

Node* LazyTabWindow::tabLayer(int tab) const {
    auto it = layers_.find(tab);
    return it == layers_.end() ? nullptr : it->second;
}

// A maker that returns null also leads to the placeholder. tabMenuClick stores either result, so
// the maker is not asked again for that tab.
Node* LazyTabWindow::makeTab(int tab) {
    if (TabLayerMaker make = findTabLayerMaker(className_, makerIndex(tab)))
        if (Node* layer = make(this, tab)) return layer;
    // Not there yet: a line in the middle of the window.
    Node* holder = Node::create();
    const Size win = Director::instance()->getWinSize();
    if (LabelTTF* text =
            getLabel(CCLocalizedString(kNotThereYet), nullptr, "Arial", 14, Size(), gl::TextHAlign::Center)) {
        text->setPosition(win.width / 2, win.height / 2);
        holder->addChild(text);
    }
    return holder;
}

void LazyTabWindow::tabMenuClick() {
    const int tab = getCurTab();
    Node* layer = tabLayer(tab);
    if (!layer) {
        layer = makeTab(tab);
        layer->retain();
        layers_[tab] = layer;
        // A maker receives the window and may already have added its layer.
        if (layer->getParent() != this) addChild(layer, 0);
    }
    // Clicking the current tab again hides nothing, but its layer is still told through tabShown.
    if (shown_ && shown_ != layer) shown_->setVisible(false);
    layer->setVisible(true);
    shown_ = layer;
    if (auto* told = dynamic_cast<TabShownDelegate*>(layer)) told->tabShown(this, tab);
}
