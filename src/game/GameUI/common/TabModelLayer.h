#pragma once
#include <string>
#include <vector>

#include "CCKit/CCModalLayer.h"
#include "engine/core/Node.h"
#include "game/GameUI/common/SingleScrollLayer.h"

class TabModelLayerDelegate {
public:
    virtual void tabModalLayerCloseBack() {}
    virtual void tabModalLayerWillClose() {}

protected:
    ~TabModelLayerDelegate() = default;
};

// Base of every feature window: background and bottom frame, its own modal
// layer on the process-wide window stack, a tab strip or a single title,
// close and help buttons, tabs mapped to module ids. Opening pauses and
// hides the city; closing the last window shows it and resumes the poll.
// A window is created with one reference, released when its modal layer
// has gone.
class TabModelLayer : public engine::Node, public CCModalLayerDelegate, public SingleScrollLayerDelegate {
public:
    static constexpr int kTagCityView = 100001;
    static constexpr int kTagMenuBar = 4002;
    static constexpr int kTagWindow = 30001;
    static constexpr int kTagTabStrip = 1000;
    static constexpr int kTagTitle = 1010;
    static constexpr int kZStrip = 2000;
    static constexpr int kZButton = 2000;
    static constexpr int kZTitle = 100;

    bool init() override;
    virtual bool initWithBg(const char* background);
    virtual TabModelLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(TabModelLayerDelegate* d) { delegate_ = d; }
    virtual bool getHasTitleFrame() const { return hasTitleFrame_; }
    virtual void setHasTitleFrame(bool v) { hasTitleFrame_ = v; }
    virtual void closeCallBack(engine::Object* sender);
    virtual void backCallBack(engine::Object* sender);
    virtual void tabMenuClick() {}
    void notifyCCModalLayerWillDimiss(CCModalLayer*) override;
    void notifyCCModalLayerDidDimiss(CCModalLayer*) override;
    void notifyCCModalLayerDidLayout(CCModalLayer*) override;
    void notifyCCModalLayerWillLayout(CCModalLayer*) override {}
    void singleScrollClick(SingleScrollLayer* strip) override;

    void initTabModel(const char* background);
    void loadButton(short moduleId, bool closeButton, bool helpButton);
    void hiddenCurMode(const std::vector<short>& moduleIds, const std::vector<short>& tabIndexes);
    void setTabIndex(int index, const engine::Point& point, int width, bool forceStrip);
    void setCurTabIndex(int i);
    SingleScrollLayer* getTabSingleScroll() const;
    void checkClickTabIndex();
    int getCurModeId() const;
    void closeModalLayer(bool resumeCity, bool showPrevious);
    void hiddenModalLayer(bool visible);
    void loadSecondBg();
    void controlScheduler(bool stop);
    // Shows (true) or hides the city view and the menu bar.
    void isNeedHiddenLayer(bool visible);
    void forceCloseTab();

    int getCurTab() const { return curTab_; }
    CCModalLayer* getModalLayer() const { return modalLayer_; }
    std::vector<std::string>& tabTitles() { return tabTitles_; }
    const std::vector<short>& getHiddenTabIndexes() const { return hiddenTabIndexes_; }
    const engine::Size& getWindowSize() const { return size_; }

    static bool isAllClose();
    static int openCount();
    static const std::vector<CCModalLayer*>& windowStack();
    // Whether the layer may act on replies: it and its ancestors below its
    // window are visible, and that window is the top of the window stack (a
    // window under another one, or closing, is not). A battle hides the top
    // window without covering it, so it still hears its replies.
    static bool isShownOnTop(const engine::Node* layer);
    // Closes every window at once; the city poll stays stopped.
    static void freeInstance();

protected:
    TabModelLayerDelegate* delegate_ = nullptr;
    bool hasTitleFrame_ = true;
    std::vector<std::string> tabTitles_;
    std::vector<short> hiddenTabIndexes_;  // ascending
    std::vector<short> moduleIds_;
    int curTab_ = 0;
    void* spare_ = nullptr;  // free for subclasses
    CCModalLayer* modalLayer_ = nullptr;
    engine::Size size_;
    bool resumeCity_ = true;
};
