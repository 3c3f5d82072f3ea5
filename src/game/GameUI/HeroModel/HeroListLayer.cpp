#include "game/GameUI/HeroModel/HeroListLayer.h"

#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/Card1012Data.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr float kPanelHeight = 210;
constexpr float kPanelY = 108;
constexpr float kLineHeight = 18;

}  // namespace

bool HeroListLayer::init() {
    if (!Layer::init()) return false;
    heroUserId_ = 0;
    return true;
}

void HeroListLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void HeroListLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void HeroListLayer::setHeroUserID(int userId) {
    heroUserId_ = userId;
    if (userId == 0) return;
    const float w = Director::instance()->getWinSize().width;
    if (NineSliceSprite* panel = NineSliceSprite::create(FIT_STR("1010", "png"), Size(w - 6, kPanelHeight))) {
        panel->setPosition(w / 2, kPanelY);
        addChild(panel, -1);
    }
}

void HeroListLayer::sendAction1045() {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action1045(heroUserId_);
}

void HeroListLayer::cmdHandle(ByteArray* reply) {
    if (!gate_.hear(reply) || reply->cmd != kReplyCards) return;
    loadCardNames();
}

void HeroListLayer::loadCardNames() {
    if (names_) names_->removeFromParent();
    names_ = Node::create();
    addChild(names_);
    const float w = Director::instance()->getWinSize().width;
    float y = kPanelY + kPanelHeight / 2 - 16;
    for (const CardInfo& card : Card1012Data::instance()->cards) {
        if (card.owned != 1) continue;
        if (LabelTTF* name = LabelTTF::create(card.name, "Arial", 14)) {
            name->setColor(kColorBlack);
            name->setPosition(w / 2, y);
            names_->addChild(name);
        }
        y -= kLineHeight;
    }
}

std::vector<std::string> HeroListLayer::shownNames() const {
    std::vector<std::string> out;
    if (!names_) return out;
    for (Node* child : each<Node>(names_->getChildren()))
        if (auto* l = dynamic_cast<LabelTTF*>(child)) out.push_back(l->getString());
    return out;
}
