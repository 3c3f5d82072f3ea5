#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "game/GameUI/common/TabModelLayer.h"

// A tab layer that is told each time its tab is selected, the first time
// included, once it is shown.
class TabShownDelegate {
public:
    virtual void tabShown(TabModelLayer* window, int tab) = 0;

protected:
    ~TabShownDelegate() = default;
};

// A feature window whose tab layers are built when a tab is first shown,
// from the makers registered for the window's class (TabLayerRegistry.h),
// and afterwards only hidden and shown. A tab without a maker says that it
// is not there yet.
class LazyTabWindow : public TabModelLayer {
public:
    static constexpr const char* kNotThereYet = "TAB_COMING_SOON";

    explicit LazyTabWindow(const char* className) : className_(className) {}
    ~LazyTabWindow() override;

    void tabMenuClick() override;

    const char* className() const { return className_; }
    // The layer of a tab once it was shown, else null.
    engine::Node* tabLayer(int tab) const;
    engine::Node* shownTabLayer() const { return shown_; }

protected:
    struct Frame {
        short buttonModuleId = 0;  // help of this module (0: of the current tab)
        bool help = true;
        bool panel = false;  // the "1010" panel over the lower part
    };
    // The default background, the close (and help) button, the panel, the
    // tab titles and, when given, the tabs' module ids (a tab whose module
    // the server hides is dropped).
    void initWindow(const Frame& frame, std::initializer_list<const char*> titles,
                    std::vector<short> moduleIds = {});
    void addPanel();
    // The maker index of a tab (the tab itself unless a window maps it).
    virtual int makerIndex(int tab) const { return tab; }

private:
    engine::Node* makeTab(int tab);

    const char* className_;
    std::map<int, engine::Node*> layers_;  // held
    engine::Node* shown_ = nullptr;
};
