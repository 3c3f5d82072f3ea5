#pragma once
#include <string>

#include "CCKit/CCListView.h"
#include "game/GameUI/MainCityScene/ModelLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"

namespace engine {
class Scene;
}
class CCModalLayer;
class TabModelLayer;
struct RmsBuildTypeInfo;

// The city: the town picture with up to thirteen buildings in the one cell
// of a sideways list view (the city view, tag 100001 of the persistent
// scene), birds over it and the menu bar (tag 4002) above. It keeps the
// player summary fresh with a 1005 poll every 31 s while no window is open,
// opens every feature by module id and shows the level-up notice, the
// once-per-login sign-in notice and the module-unlock popup.
class MainCityScene : public ModelLayer,
                      public CCListViewDataSource,
                      public CCListViewDelegate,
                      public CCAlertDelegate {
public:
    static constexpr int kTagInScene = 100001;
    static constexpr int kTagMenuBar = 4002;
    static constexpr int kZMenuBar = 100;
    static constexpr int kZBirds = 100;
    static constexpr float kPollInterval = 31.0f;
    static constexpr int kSlots = 13;
    static constexpr int kTagPlate = 32001;

    ENGINE_CREATE_FUNC(MainCityScene)
    ~MainCityScene() override;
    // The persistent scene with the city view and the menu bar (made once
    // per login; later calls reuse them).
    static engine::Scene* scene();
    // The city view of a city: the one-cell list view that scrolls it.
    static CCListView* createCityView(MainCityScene* city);
    // The city inside a city view, or null.
    static MainCityScene* cityOfView(engine::Node* view);
    // The city of the running scene's city view, or null.
    static MainCityScene* runningCity();

    bool init() override;
    void initBackGound();
    static bool checkHasBuildID(int buildingId);
    void initBuildSprite();

    void cmdHandle(ByteArray* msg) override;
    void IntoDealNetCommand() override;
    void LeaveNetCommand() override;
    static void sendAction1005();
    void runSendAction1005(float dt);
    static void sendAction1006();
    void retrySendAction1006(float dt);
    void notifyResponseState(ByteArray* msg) override;
    // true stops the poll (and the menu bar's replies), false sends 1006,
    // whose reply starts it again.
    virtual void stopScheduler(bool stop);
    // stopScheduler on the running scene's city, when there is one.
    static void stopSchedulerOnCityView(bool stop);
    // Lets the windows pause the city and open the game help (CityHooks);
    // every city installs them when it is made.
    static void installWindowHooks();
    bool isPolling() const { return polling_; }

    static void loadLevelUp(int level, int vipLevel);
    void loadModuleLock();
    virtual bool getIsModulUnlockNeedShow() const { return unlockNoticePending_; }
    CCModalLayer* getModulePopup() const { return modulePopup_; }

    // Module navigation: the window of a module already showing its tab.
    // Answers the window for the ids of the common path, null for the rest.
    static TabModelLayer* openModelByModelId(unsigned moduleId);
    void clickButton(engine::Object* sender);
    void enterModule(engine::Object* sender);
    void closeSecModelLayer(engine::Object* sender);
    void closeModule(engine::Object* sender);

    void pressMid(CCAlertLayer* alert) override;
    void tableCellTouched(CCListView* view, CCListViewCell* cell) override;
    engine::Size cellSizeForTable(CCListView* view) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView*) override { return 1; }
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override {}

    // The touch in the city's own space: the view's offset and the city's
    // place in its cell both count.
    _ModelLayerSprite clickSpriteForLayer(const engine::Point& point) override;
    void clickBeginAction(const engine::Point& point) override;
    void clickMoveAction(const engine::Point& point) override;
    void clickEndAction(const engine::Point& point) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Vertical plate texts: one piece per character (at least one piece).
    static std::vector<std::string> plateLines(const std::string& name);
    // The town's picture, as the city's build looks it up.
    static std::string backgroundFile();

private:
    void placeBuildings();
    void refreshPlate(engine::Sprite* building, const std::string& name, int typeId, bool built);
    void readSignIn(ByteArray* msg);
    void readSurpriseClaim(ByteArray* msg);
    void afterSummary();
    static int firstOpenModule(const RmsBuildTypeInfo& type);

    bool unlockNoticePending_ = false;
    bool tapConfirmed_ = false;
    CCModalLayer* modulePopup_ = nullptr;
    bool polling_ = false;
    bool awaiting1006_ = false;  // sent, neither answered nor refused yet
};
