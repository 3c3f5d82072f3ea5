#pragma once
#include "engine/core/Layer.h"
#include "framework/CCMPlayer.h"

namespace engine {
class Scene;
}

// The first scene and the one every logout returns to: an endlessly
// scrolling landscape, the sound switch, the client version and one of the
// three login panels at a time (login 2, server choice 3, registration 4 by
// child tag). Built hidden; the host's report of the finished store login
// shows it.
class LoginScene : public engine::Layer, public CCMPlayerDelegate {
public:
    static constexpr int kTagLoginScene = 100000;
    static constexpr int kTagFarFirst = 11, kTagFarSecond = 12;
    static constexpr int kTagNearFirst = 111, kTagNearSecond = 222;
    static constexpr int kTagLoginLayer = 2, kTagChooseServiceLayer = 3, kTagResgisterLayer = 4;
    static constexpr float kScrollInterval = 0.01f;
    static constexpr float kFarStep = 0.8f, kNearStep = 1.2f;
    static constexpr const char* kLogo = "w_1001";

    ENGINE_CREATE_FUNC(LoginScene)
    // A new scene holding a hidden login scene layer (tag 100000).
    static engine::Scene* scene();
    // The running scene's login layer, or null.
    static LoginScene* running();

    bool init() override;

    // 1 login panel, 2 server choice, 3 back from it, 4 registration, 5 back
    // from it, 6 login after a registration, 10 the loading scene; any other
    // type does nothing.
    void changeLayer(int type);
    void loadLoginLayer();
    void loadLogoSp(engine::Node* panel);
    void soundOCCallBack(engine::Object* button);
    void clickCallBack(engine::Object* sender);

    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;
    void replayCCMPlayer(engine::Node* node);

    void layerOneScroll(float dt);
    void layerTwoScroll(float dt);

    // The version label's text from the retail configuration.
    static std::string versionText();

private:
    void hideLoginLayer();
    void removeLogoSp();
    void dealLogin() {}
};
