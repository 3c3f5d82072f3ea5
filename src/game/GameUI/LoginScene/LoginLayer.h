#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
struct AccountInfo;

// The login panel (tag 2 of the login scene): the chosen server with its
// state, the buttons that open the server list, and "GAME_BEGIN", which logs
// in with the store account (20004, or 20007 for a quick-login account),
// picks the role and logs it in (20005). It also starts the store login and
// reads the account history. Clouds drift by and birds cross the scene.
class LoginLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kTagServerButton = 1;
    static constexpr int kTagStateLabel = 1805;
    static constexpr int kTagServerNameLabel = 1806;
    static constexpr int kTagFirstCloud = 1007;
    static constexpr int kTagAccountBox = 1001, kTagPasswordBox = 1002;
    static constexpr float kEagleInterval = 16, kEagleDelay = 3;

    ENGINE_CREATE_FUNC(LoginLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void startGameCallBack(engine::Object* sender);
    // The start press without a sender (after a registration).
    void enterGame() { startGameCallBack(nullptr); }
    void chServiceCallBack(engine::Object* sender);
    // Asks for the account name of a new registration (1001).
    void registeCallBack(engine::Object* sender);
    void loadCurServerName();

    void cmdHandle(ByteArray* msg) override;

    void readUserData();
    void writeUserData();
    static void changeLoginData(const AccountInfo& account);
    void setUpAccount(bool refreshLabels);

    void loadCloudAnimation(engine::Node* cloud, int tag);
    void cloudArrived(engine::Node* cloud);
    void loadEagle(float dt);

    // Shared by every panel of the process.
    static int selectedAccount;
    static bool hasSavedAccounts;

    // A role reply with result 1: the only role, else the one on LoginData's
    // zone, else the one on the zone the account history gives the account,
    // else the first, is logged in (20005). A refused reply shows its text.
    static void takeRole();
    // The refusal's text, else the general one, as a toast.
    static void showRefusal(const std::string& text);

    // The state texts and colours of the server labels.
    static std::string stateText(int state);
    static engine::ccColor3B stateColour(int state);

private:
    void initLoginLayer();

    std::string changedText;
    engine::Size cellSize;
    engine::Point listOrigin;
    bool listShown = false;
    bool deviceAccountsPending = false;
    // The typed login's remember-password switch; nothing creates it.
    CCButton* savePasswordSwitch = nullptr;
};
