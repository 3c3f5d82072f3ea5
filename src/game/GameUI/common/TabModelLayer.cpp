/*
 * Opens a feature window in a modal layer, stacks it over the windows already open and switches
 * its tabs. Initialising pauses the city, builds the background and pushes the layer on gStack;
 * closeModalLayer takes it off again, and the last close resumes the city. Titles are first
 * thinned by hiddenCurMode, then setTabIndex shows them as a strip or a single title. A selection
 * arrives in singleScrollClick, is mapped to its full position and ends in tabMenuClick.
 */
#include "game/GameUI/common/TabModelLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CityHooks.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/HiddenScreenData.h"

using namespace engine;

namespace {

// Holds plain pointers without retaining them, so closeModalLayer and freeInstance take a layer
// off before they dismiss it.
std::vector<CCModalLayer*> gStack;  // bottom first
// Goes up once for each window opened. freeInstance sets it to 0 before the windows' own closes
// run, which is why closeModalLayer lowers it only when it is above 0.
int gOpenCount = 0;
bool gFreeing = false;  // inside freeInstance: no close resumes the poll

Node* sceneChild(int tag) {
    Scene* scene = Director::instance()->getRunningScene();
    return scene ? scene->getChildByTag(tag) : nullptr;
}

// Without the hidden screen data no module counts as hidden.
bool isHiddenModule(short id) {
    HiddenScreenData* hidden = HiddenScreenData::instance();
    if (!hidden) return false;
    for (const HiddenScreenInfo& s : hidden->screens)
        if (s.moduleId == id) return true;
    return false;
}

}  // namespace

bool TabModelLayer::init() { return initWithBg(""); }

// The fields are reset here, so a value given to hasTitleFrame_ or resumeCity_ before this call is
// lost.
bool TabModelLayer::initWithBg(const char* background) {
    if (!Node::init()) return false;
    controlScheduler(true);
    curTab_ = 0;
    modalLayer_ = nullptr;
    spare_ = nullptr;
    size_ = Size();
    resumeCity_ = true;
    hasTitleFrame_ = true;
    initTabModel(background);
    return true;
}

// A null or empty background selects "1001" and adds the bottom frame; another name gets no frame.
// The window is as wide as the screen and as high as the background. If the sprite can't be made,
// size_ keeps its earlier value, zero after initWithBg.
void TabModelLayer::initTabModel(const char* background) {
    const bool defaults = !background || !*background;
    const std::string bg = FIT_STR(defaults ? "1001" : background, "png");
    const Size win = Director::instance()->getWinSize();
    if (Sprite* s = getScaleCCSprite(bg.c_str(), nullptr)) {
        // The background most windows share stays decoded through the purges
        // (a battle's): a window opened after one does not decode it again.
        if (defaults) gl::TextureCache::shared().keepThroughPurges(s->getTexture());
        size_ = Size(win.width, s->getContentSize().height);
        s->setPosition(size_.width / 2, size_.height / 2);
        addChild(s, -1);
        if (defaults) {
            const std::string frameFile = FIT_STR("7021", "png");
            // Made only to read the image's own height, which the real frame needs for its target
            // size.
            NineSliceSprite* probe = NineSliceSprite::create(frameFile, Size());
            if (probe) {
                const float fh = probe->getOriginalSize().height;
                NineSliceSprite* frame = NineSliceSprite::create(frameFile, Size(size_.width - 4, fh));
                // Turned upside down; with its centre at half its height the frame rests on the
                // window's bottom edge.
                frame->setScaleY(-1);
                frame->setPosition(size_.width / 2, fh / 2);
                addChild(frame, -1);
            }
        }
    }
    setContentSize(size_);
    // A second call must not open (nor count) the window again.
    if (modalLayer_) return;
    ++gOpenCount;
    modalLayer_ = new CCModalLayer(Rect(0, 0, size_.width, size_.height));
    modalLayer_->setTouchEnabled(true);
    modalLayer_->setDelegate(this);
    modalLayer_->show(false);
    modalLayer_->addChild(this, 0, kTagWindow);
    // Hides the former top window. This has to come before the push, or back() would be the new
    // layer.
    if (!gStack.empty()) gStack.back()->setVisible(false);
    gStack.push_back(modalLayer_);
}

// A module id below 1 is not recorded, so getCurModeId, and with it the help button, knows nothing
// of it.
void TabModelLayer::loadButton(short moduleId, bool closeButton, bool helpButton) {
    if (moduleId >= 1) moduleIds_.push_back(moduleId);
    int nextX = 0;
    if (closeButton) {
        CCButton* b = getButton(this, sel(&TabModelLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                                FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
        const Size s = b ? b->getContentSize() : Size();
        if (b && s.width > 0) {
            const int x = static_cast<int>(size_.width - s.width * 0.5f);
            b->setPosition(x, size_.height - s.height * 0.5f);
            addChild(b, kZButton);
            // The right edge for the help button, 5 left of the close button. In a window 480 wide
            // with both buttons 40 wide, the close button is centred at 460, nextX is 435 and the
            // help button is centred at 415.
            nextX = static_cast<int>(x - (s.width * 0.5f + 5));
        }
    }
    if (helpButton) {
        const std::string help = FIT_STR("33101", "png");
        CCButton* b = getButton(this, sel(&TabModelLayer::backCallBack), help.c_str(), help.c_str(), nullptr, nullptr,
                                nullptr, -128, "STLiti", 16, false);
        const Size s = b ? b->getContentSize() : Size();
        if (b && s.width > 0) {
            b->setPosition(nextX - s.width * 0.5f, size_.height - s.height * 0.5f);
            addChild(b, kZButton);
        }
    }
}

// Needs tabTitles_ filled and must run before setTabIndex reads them. moduleIds_ keeps the hidden
// modules too, because getCurModeId indexes it by full position. Entries beyond the shorter of the
// two lists hide nothing.
void TabModelLayer::hiddenCurMode(const std::vector<short>& moduleIds, const std::vector<short>& tabIndexes) {
    moduleIds_ = moduleIds;
    const size_t n = std::min(moduleIds.size(), tabIndexes.size());
    for (size_t i = 0; i < n; ++i) {
        const short h = tabIndexes[i];
        if (!isHiddenModule(moduleIds[i])) continue;
        if (h < 0 || h >= static_cast<short>(tabTitles_.size() + hiddenTabIndexes_.size())) continue;
        if (std::find(hiddenTabIndexes_.begin(), hiddenTabIndexes_.end(), h) != hiddenTabIndexes_.end()) continue;
        hiddenTabIndexes_.push_back(h);
    }
    // Ascending, so that checkClickTabIndex maps visible to full positions;
    // titles go from the highest index down, so each index still names its
    // title when it is erased.
    std::sort(hiddenTabIndexes_.begin(), hiddenTabIndexes_.end());
    // With titles A, B, C, D and hidden 1 and 2, C goes first, then B, which leaves A and D.
    for (auto it = hiddenTabIndexes_.rbegin(); it != hiddenTabIndexes_.rend(); ++it)
        if (*it < static_cast<short>(tabTitles_.size())) tabTitles_.erase(tabTitles_.begin() + *it);
}

// The index is a position among the visible titles. A zero in point or width asks for the default:
// in a window 480 wide the strip then starts at 10 and is 480 - 10 - 70 = 400 wide. The strip
// branch returns without calling tabMenuClick; there the page follows from singleScrollClick.
void TabModelLayer::setTabIndex(int index, const Point& point, int width, bool forceStrip) {
    curTab_ = index;
    const int n = static_cast<int>(tabTitles_.size());
    float baseY = size_.height / 640 * 570;
    Sprite* frame = getCCSprite(FIT_STR("20392", "png").c_str(), nullptr);
    const Size f = frame ? frame->getContentSize() : Size();
    if (n > 1 || forceStrip) {
        const float left = point.x != 0 ? point.x : 10;
        const float w = width != 0 ? static_cast<float>(width) : std::trunc(size_.width - left - 70);
        SingleScrollLayer* strip = SingleScrollLayer::create();
        addChild(strip, kZStrip, kTagTabStrip);
        strip->setDelegate(this);
        strip->setBtNameArray(tabTitles_);
        strip->setSelectIndex(curTab_);
        strip->setNeedArrow(false);
        strip->setBtDisWidth(6);
        // Puts the middle of the 45 high strip at baseY + f.height / 2, the height at which the
        // single title is centred too.
        strip->setShowRect(Rect(left, baseY - (45 - f.height) * 0.5f, w, 45));
        strip->setNeedArrow(false);
        strip->loadSingleScroll(n, kSingleChooseTab, false);
        return;
    }
    // Without titles nothing is built and no tab is opened.
    if (n != 1) return;
    const float x = point.x != 0 ? point.x + f.width * 0.5f : size_.width * 0.5f;
    if (point.y != 0) baseY = point.y + f.height * 0.5f;
    CCLabelExtShadow* title = CCLabelExtShadow::create(CCLocalizedString(tabTitles_[0].c_str()), "STLiti", 16);
    // Inside the frame the title is placed in the frame's own coordinates; without a frame it
    // hangs on the window and carries kTagTitle.
    if (hasTitleFrame_ && frame) {
        frame->setPosition(x, baseY + f.height * 0.5f);
        addChild(frame);
        if (title) {
            title->setStrokeSize(0.5f);
            title->setStrokeColor({70, 41, 6});
            title->setPosition(f.width / 2, f.height / 2);
            frame->addChild(title, kZTitle);
        }
    } else if (title) {
        title->setPosition(x, baseY + f.height * 0.5f);
        addChild(title, kZTitle, kTagTitle);
    }
    // The only visible tab is 0 whatever index was passed. There is no strip to click, so the tab
    // is mapped and opened here.
    curTab_ = 0;
    checkClickTabIndex();
    tabMenuClick();
}

// Takes a visible position and does nothing when no strip was built. curTab_ stays as it is until
// singleScrollClick sets it.
void TabModelLayer::setCurTabIndex(int i) {
    SingleScrollLayer* strip = getTabSingleScroll();
    if (!strip) return;
    strip->setSelectIndex(i);
    strip->loadSingleScroll(static_cast<int>(tabTitles_.size()), kSingleChooseTab, false);
}

SingleScrollLayer* TabModelLayer::getTabSingleScroll() const {
    return dynamic_cast<SingleScrollLayer*>(getChildByTag(kTagTabStrip));
}

// The index is read afresh from the strip each time, since checkClickTabIndex changes curTab_ in
// place and a second pass over a mapped value would shift it again.
void TabModelLayer::singleScrollClick(SingleScrollLayer* strip) {
    curTab_ = strip->getSelectIndex();
    checkClickTabIndex();
    tabMenuClick();
}

// Steps over each hidden tab at or below the position, which works only in ascending order. With 1
// and 2 hidden, visible tab 1 becomes 2, then 3; visible tab 0 stays 0.
void TabModelLayer::checkClickTabIndex() {
    for (short h : hiddenTabIndexes_)
        if (curTab_ >= h) ++curTab_;
}

// A single id serves all tabs. With several, curTab_ picks one, and a position outside the list
// falls back to the last; with none the result is 0.
int TabModelLayer::getCurModeId() const {
    if (moduleIds_.empty()) return 0;
    if (moduleIds_.size() == 1) return moduleIds_[0];
    if (curTab_ >= 0 && curTab_ < static_cast<int>(moduleIds_.size())) return moduleIds_[curTab_];
    return moduleIds_.back();
}

void TabModelLayer::backCallBack(Object*) { CityHooks::help(static_cast<short>(getCurModeId())); }

void TabModelLayer::closeCallBack(Object*) {
    if (modalLayer_) closeModalLayer(true, true);
}

// With resumeCity false the city stays paused even after the last window; with showPrevious false
// the window below stays hidden. The count is lowered before the dismissal because
// notifyCCModalLayerWillDimiss reads it to decide whether the city is shown again.
void TabModelLayer::closeModalLayer(bool resumeCity, bool showPrevious) {
    // Only a window that is open can close, and it is counted once.
    if (!modalLayer_) return;
    RetainGuard<TabModelLayer> keep(this);  // the modal layer's end releases us
    resumeCity_ = resumeCity;
    if (gOpenCount > 0) --gOpenCount;
    auto it = std::find(gStack.begin(), gStack.end(), modalLayer_);
    if (it != gStack.end()) {
        // Only the top window is visible: closing it shows the one below,
        // closing another leaves the top as it is.
        const bool wasTop = it + 1 == gStack.end();
        gStack.erase(it);
        if (wasTop && !gStack.empty()) gStack.back()->setVisible(showPrevious);
    }
    CCModalLayer* layer = modalLayer_;
    // Cleared first, so a close called from within the dismissal returns at once.
    modalLayer_ = nullptr;
    layer->dimiss(0.1f);
    if (resumeCity_ && gOpenCount == 0 && !gFreeing) controlScheduler(false);
}

// True shows the layer and false hides it; the stack and the count are not touched.
void TabModelLayer::hiddenModalLayer(bool visible) {
    if (modalLayer_) modalLayer_->setVisible(visible);
}

void TabModelLayer::loadSecondBg() {
    if (Sprite* s = getScaleCCSprite(FIT_STR("1004", "png").c_str(), nullptr)) {
        s->setPosition(size_.width / 2, size_.height / 2);
        addChild(s);
    }
}

// True pauses the city, false resumes it.
void TabModelLayer::controlScheduler(bool stop) {
    CityHooks::pause(stop);
}

// True shows the city view and the menu bar, false hides them; one that the scene lacks is
// skipped.
void TabModelLayer::isNeedHiddenLayer(bool visible) {
    if (Node* city = sceneChild(kTagCityView)) city->setVisible(visible);
    if (Node* bar = sceneChild(kTagMenuBar)) bar->setVisible(visible);
}

// Resumes and shows the city but dismisses no window and leaves the stack and the count alone.
void TabModelLayer::forceCloseTab() {
    controlScheduler(false);
    isNeedHiddenLayer(true);
}

void TabModelLayer::notifyCCModalLayerDidLayout(CCModalLayer*) { isNeedHiddenLayer(false); }

// Brings the city back before the last window is gone; while others are open it stays hidden.
void TabModelLayer::notifyCCModalLayerWillDimiss(CCModalLayer*) {
    if (gOpenCount == 0) isNeedHiddenLayer(true);
    if (delegate_) delegate_->tabModalLayerWillClose();
}

void TabModelLayer::notifyCCModalLayerDidDimiss(CCModalLayer*) {
    modalLayer_ = nullptr;
    if (delegate_) delegate_->tabModalLayerCloseBack();
    // Comes last because it may destroy the window, after which no member can be used.
    release();
}

bool TabModelLayer::isAllClose() { return gOpenCount == 0; }
int TabModelLayer::openCount() { return gOpenCount; }
const std::vector<CCModalLayer*>& TabModelLayer::windowStack() { return gStack; }

// Climbs from the layer to its window; a hidden node on the way makes the answer false. A layer
// outside a window counts as shown when it and all its parents are visible, and null does not.
bool TabModelLayer::isShownOnTop(const Node* layer) {
    for (const Node* n = layer; n; n = n->getParent()) {
        if (const auto* window = dynamic_cast<const TabModelLayer*>(n)) {
            // The stack decides for the window itself: it hides the windows
            // below the top one, and a battle hides the top one uncovered.
            return window->getModalLayer() && !gStack.empty() && gStack.back() == window->getModalLayer();
        }
        if (!n->isVisible()) return false;
    }
    return layer != nullptr;
}

void TabModelLayer::freeInstance() {
    std::vector<CCModalLayer*> layers;
    // Empties the shared stack first, so a closeModalLayer run by a dismissal finds no entry there
    // and shows no window below.
    layers.swap(gStack);
    gOpenCount = 0;
    // A window's close may close others: every listed layer is held until
    // the end, and one already dismissed ignores its second dimiss.
    for (CCModalLayer* layer : layers) layer->retain();
    const bool nested = gFreeing;
    // Keeps those closes from resuming the city, which this function does not do either. The old
    // value is put back afterwards, so an inner call does not end the outer one's hold.
    gFreeing = true;
    for (CCModalLayer* layer : layers) layer->dimiss(0.1f);
    gFreeing = nested;
    for (CCModalLayer* layer : layers) layer->release();
    // Done here as well, so the city view and the menu bar appear even if no window was open.
    if (Node* city = sceneChild(kTagCityView)) city->setVisible(true);
    if (Node* bar = sceneChild(kTagMenuBar)) bar->setVisible(true);
}
