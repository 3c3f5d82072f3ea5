#pragma once
// The formation screens against the devserver's world: the city's fixture
// (tables, pictures, texts, a logged-in session, the persistent scene with
// the city, the whole devserver), and helpers to open the
// editor in a mode, find its pots and cards on the screen and drag between
// them with the real touch dispatcher.
#include <string>

#include "engine/base/Geometry.h"
#include "game/GameUI/CityTest.h"
#include "tools/devserver/FormationState.h"
#include "tools/devserver/StorageState.h"

class EmbattleLayer;
class EmbattleOperate;
class TabModelLayer;

namespace formation_test {

// The parameters a host hands the editor.
struct EditorParams {
    int16_t forceId = 1;
    int16_t buduiId = 2;
    std::string guid = "boss-guid-7";
    int16_t operType = 1;
    int16_t bossId = 1;
    int32_t floorId = 1;
    int32_t bloodyId = 2;
};

class FormationTest : public city_test::CityTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The city entered and its alerts closed (SetUp does it unless a
    // subclass asks to do it itself, after making its GL context).
    void enterTheCity();
    virtual bool entersCityInSetUp() const { return true; }

    // A plain window holding one EmbattleLayer in the mode, refreshed and
    // answered.
    EmbattleOperate* openEditor(int mode, const EditorParams& p = {});
    // The window that holds it (null when none was opened).
    TabModelLayer* host() const { return host_; }
    EmbattleLayer* layer() const { return layer_; }
    // Points on the screen: a pot of the editor, a card cell of its grid.
    engine::Point potPoint(const EmbattleOperate* editor, int pot) const;
    engine::Point cardPoint(const EmbattleOperate* editor, int index) const;
    engine::Point nodePoint(const engine::Node* node) const;
    // A press held past the long press, moved to the end point, released.
    void drag(const engine::Point& from, const engine::Point& to);
    // The city fixture's touches take points of the 480 x 320 window.
    void tapAt(const engine::Point& p) { tap(p.x, p.y); }
    // Requests of an id whose query holds every item of `items`.
    int sentWith(int actionId, const std::string& items) const;
    // The toast's text, empty when none shows.
    static std::string toastText();

    devserver::FormationState& formation_ = full_.formation;
    devserver::StorageState& storage_ = full_.storage;
    TabModelLayer* host_ = nullptr;
    EmbattleLayer* layer_ = nullptr;
};

}  // namespace formation_test
