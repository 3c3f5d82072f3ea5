/*
 * Brings the game to a known state for each formation test, opens the editor in a window, and
 * gives the window points that touches are sent to. SetUp and TearDown both reset two static
 * fields, which outlive any one test. openEditor fills host_ and layer_, and TearDown clears them
 * before the city goes. The point helpers feed drag, and sentWith and toastText read back what the
 * server was sent and what the player was told.
 */
#include "game/GameUI/HeroModel/FormationTest.h"

#include <algorithm>
#include <vector>

#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "framework/TimerManager.h"
#include "game/GameUI/ForceEmbattleLayer/ForceEmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "tools/devserver/World.h"

using namespace engine;

namespace formation_test {

void FormationTest::SetUp() {
    CityTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    EmbattleOperate::m_emBaOpStat = 0;
    ForceEmbattleLayer::m_bEmbattle = -1;
    TimerManager::Instance()->startSchedule();  // as the game's start does
    if (entersCityInSetUp()) enterTheCity();
}

void FormationTest::enterTheCity() {
    enterCity();
    closeAlerts();
}

void FormationTest::TearDown() {
    host_ = nullptr;
    layer_ = nullptr;
    EmbattleOperate::m_emBaOpStat = 0;
    ForceEmbattleLayer::m_bEmbattle = -1;
    CityTest::TearDown();
    // Purged last, after the city has been taken down.
    TimerManager::purgeInstance();
}

EmbattleOperate* FormationTest::openEditor(int mode, const EditorParams& p) {
    auto* window = new TabModelLayer();
    if (!window->initWithBg("")) return nullptr;
    window->loadButton(0, true, false);
    layer_ = EmbattleLayer::create();
    layer_->setEmBattleOp(mode);
    layer_->setCurForceId(p.forceId);
    layer_->setCurBuduiId(p.buduiId);
    layer_->setManageGuid(p.guid);
    layer_->setOperType(p.operType);
    layer_->setBossId(p.bossId);
    layer_->setFloorId(p.floorId);
    layer_->setBloodyId(p.bloodyId);
    window->addChild(layer_, 1);
    // The mode and all ids are set before this call, since the refresh works from them.
    layer_->refreshEmbattle();
    host_ = window;
    settle();
    return layer_->getEditor();
}

Point FormationTest::potPoint(const EmbattleOperate* editor, int pot) const {
    return editor ? editor->getPotLayer()->convertToWorldSpace(editor->potCentre(pot)) : Point();
}

Point FormationTest::cardPoint(const EmbattleOperate* editor, int index) const {
    GridScrollLayer* grid = editor ? editor->getCardGrid() : nullptr;
    SingleGridLayer* cell = grid ? grid->getCell(index) : nullptr;
    // A missing cell gives a point outside the window, so a touch meant for it lands on nothing.
    if (!cell) return Point(-100, -100);
    const Size s = cell->getContentSize();
    return cell->convertToWorldSpace(Point(s.width / 2, s.height / 2));
}

Point FormationTest::nodePoint(const Node* node) const {
    return node ? node->convertToWorldSpaceAR(Point()) : Point(-100, -100);
}

void FormationTest::drag(const Point& from, const Point& to) {
    down(from.x, from.y);
    // Five frames of 33 ms hold the finger still for about 167 ms before the first move.
    for (int i = 0; i < 5; ++i) runFrames(1000.0 / 30);  // frames past the long press
    // From x 100 to 200 the moves go to 125, 150, 175 and 200, so the finger is already at the
    // target when it is released.
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    up(to.x, to.y);
}

int FormationTest::sentWith(int actionId, const std::string& items) const {
    auto split = [](const std::string& text) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at <= text.size()) {
            // The last item ends at the text's end; empty items are dropped, so "a=1&&b=2" gives
            // two and an empty text gives none.
            const size_t end = std::min(text.find('&', at), text.size());
            if (end > at) out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    std::vector<std::string> wanted = split(items);
    // Whole items are compared, so id 170 does not count a request of 1709.
    wanted.push_back("ActionID=" + std::to_string(actionId));
    int n = 0;
    for (const std::string& r : server_.requests()) {
        const size_t q = r.find('?');
        if (q == std::string::npos) continue;
        const std::vector<std::string> have = split(r.substr(q + 1));
        if (std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
                return std::find(have.begin(), have.end(), w) != have.end();
            }))
            ++n;
    }
    return n;
}

std::string FormationTest::toastText() {
    CCTipsLayer* toast = CCTipsLayer::current();
    if (!toast) return std::string();
    std::string out;
    for (Node* child : each<Node>(toast->getChildren()))
        if (auto* label = dynamic_cast<LabelTTF*>(child); label && label->getFontSize() == 12)
            out += (out.empty() ? "" : "|") + label->getString();
    return out;
}

}  // namespace formation_test
