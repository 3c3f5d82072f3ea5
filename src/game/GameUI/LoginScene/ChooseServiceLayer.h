#pragma once
#include <string>

#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// The server-choice panel (tag 3, z-order 10 of the login scene): asks for
// the server list (21005) on line 0, shows the account's last server on a
// line of its own and first in the list, lists every server two to a row
// with its state, and on "BUTTON_SURE" writes the chosen server into
// LoginData and goes back to the login panel. It handles the role replies
// as the login panel does, should they come while it is open.
class ChooseServiceLayer : public engine::Layer, public CmdHandleDelegate, public CCListViewDataSource,
                           public CCListViewDelegate {
public:
    static constexpr int kTagLeftButton = 2103, kTagRightButton = 2204;
    static constexpr int kTagLeftName = 2305, kTagLeftState = 2306, kTagRightName = 2307, kTagRightState = 2308;
    static constexpr int kTagLeftIcon = 2309, kTagRightIcon = 2310;
    static constexpr float kRowHeight = 40;

    ENGINE_CREATE_FUNC(ChooseServiceLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;

    // Forwarded to the server list, which claims presses inside it.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void sendAction21005(bool selectLine);

    unsigned numberOfCellsInTableView(CCListView* list) override;
    engine::Size cellSizeForTable(CCListView* list) override;
    CCListViewCell* tableCellAtIndex(CCListView* list, unsigned row) override;

    void leftCallBack(engine::Object* button);
    void rightCallBack(engine::Object* button);
    void sureCallBack(engine::Object* sender);
    void backCallBack(engine::Object* sender);
    void changeToLogin();

    // The state text ("" outside 0..4) and icon (greyscale for 0 and 1;
    // null outside 0..4).
    static std::string getStateString(int state);
    static engine::Sprite* getStateSprite(int state);

    void readUserData();
    void writeUserData();
    void cmdHandle(ByteArray* msg) override;

    int getSelectedServer() const { return selectedServer; }
    CCListView* getServerList() const { return serverList; }
    engine::LabelTTF* getLastServerLabel() const { return lastServerLabel; }
    engine::Sprite* getLastServerStateIcon() const { return lastServerStateIcon; }
    engine::LabelTTF* getLastServerStateLabel() const { return lastServerStateLabel; }

private:
    void initChooseServiceLayer();
    void showServerList();
    void pressRowButton(engine::Object* sender, int base);
    void fillHalf(CCButton* button, int server, int nameTag, int stateTag, int iconTag);

    int selectedServer = 0;
    engine::Size listSize{350, 120};
    engine::Point listOrigin;
    engine::Point lastServerLabelPosition;
    CCListView* serverList = nullptr;
    int8_t line = 0;
    engine::LabelTTF* lastServerLabel = nullptr;
    engine::Sprite* lastServerStateIcon = nullptr;
    engine::LabelTTF* lastServerStateLabel = nullptr;
    CCButton* selectedButton = nullptr;
    int8_t lastLine = 0;
    std::string lastServerName;
};
