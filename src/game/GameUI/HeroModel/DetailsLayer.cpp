/*
 * Shows one hero's details in a modal window that is filled from a server reply. Creation builds
 * the fixed frame and hangs the layer inside its own modal; entering the scene sends the request
 * with the two stored ids. The reply is parsed into locals, and a complete one is copied to the
 * members and drawn by load(). All the text that depends on the reply sits under one node, so a
 * later reply can replace it without touching the frame.
 */
#include "game/GameUI/HeroModel/DetailsLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr float kFont = 11;
constexpr const char* kKinds[] = {"EXTERNAL", "INTERNAL", "METHOD", "TREATMENT", "ENCOURAGING"};
constexpr int kTypeNoCombat = 5;
constexpr int kTypeOwnColon = 4;

// Types count from 1 while the table counts from 0, so type 4 gives "TREATMENT". A type outside 1
// to 5 yields an empty string instead of reading past the table.
std::string kindName(int type) { return type >= 1 && type <= 5 ? CCLocalizedString(kKinds[type - 1]) : std::string(); }

// The anchor puts y at the top edge of the text. With right set, x is where the text ends,
// otherwise where it starts, so a title and its value can share the same x and meet there.
LabelTTF* line(Node* parent, const std::string& text, float x, float y, bool right = false) {
    return wp::addLabel(parent, text, "Arial", kFont, wp::kBlack,
                        {.at = Point(x, y), .anchor = right ? Point(1, 1) : Point(0, 1)});
}

}  // namespace

DetailsLayer* DetailsLayer::create(int generalId, int userId) {
    auto* layer = new DetailsLayer();
    // The ids must be set before init(), which adds the layer to a modal that has already been
    // shown; entering the scene reads them for the request.
    layer->generalId_ = generalId;
    layer->userId_ = userId;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DetailsLayer::init() {
    if (!Node::init()) return false;
    const Size win = Director::instance()->getWinSize();
    modal_ = new CCModalLayer(Rect(0, 0, win.width, win.height));
    modal_->setTouchEnabled(true);
    modal_->show(false);
    modal_->addChild(this);
    if (LayerColor* shade = LayerColor::create({0, 0, 0, 120}, win.width, win.height)) addChild(shade, -1);
    wp::addBox(this, "1006", Size(400, 260), {.at = Point(win.width / 2, win.height / 2)});
    if (CCButton* close = getButton(this, sel(&DetailsLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, wp::kButtonPriority,
                                    "STLiti", 16, false)) {
        close->setPosition(414, 264);
        addChild(close, 2);
    }
    wp::addShadowLabel(this, CCLocalizedString("HERO_DETAILS"), "STLiti", 26, wp::kWhite, {101, 39, 36},
                       {.at = Point(win.width / 2, 260), .z = 1});
    return true;
}

void DetailsLayer::onEnter() {
    // Reply handling is switched on before the request goes out, and onExit() switches it off
    // again.
    IntoDealNetCommand();
    Node::onEnter();
    gate_.send([this] { GameAction::Instance()->Action1111(generalId_, userId_); });
}

void DetailsLayer::onExit() {
    LeaveNetCommand();
    Node::onExit();
}

void DetailsLayer::closeCallBack(Object*) {
    if (modal_) modal_->dimiss(0.1f);
}

void DetailsLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void DetailsLayer::cmdHandle(ByteArray* reply) {
    // The command is tested before the gate, so replies to other requests never reach
    // gate_.hear().
    if (!reply || reply->cmd != kReply || !gate_.hear(reply)) return;
    ReplyReader r(reply);
    const int16_t level = r.i16();
    const int16_t type = r.i16();
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i) texts.push_back(r.text());
    // The check comes after all reads and before any member is assigned, so a short reply cannot
    // leave a mix of old and new values.
    if (r.cut()) {
        // What is shown stays; the player is told the answer was short.
        wp::toast(CCLocalizedString(kIncompleteKey));
        return;
    }
    level_ = level;
    heroType_ = type;
    texts_ = std::move(texts);
    load();
}

void DetailsLayer::load() {
    // Dropping the old node first keeps a second reply from being drawn over the first.
    if (values_) values_->removeFromParent();
    values_ = Node::create();
    addChild(values_, 1);
    auto text = [this](int i) { return i < static_cast<int>(texts_.size()) ? texts_[static_cast<size_t>(i)] : std::string(); };
    LabelTTF* first = line(values_, CCLocalizedString("TYPE_AND_TITLE"), 70, 234);
    // x1 is the column line: titles end there and values begin there. It follows the width of the
    // translated heading, so a 60 wide heading gives 130.
    const float x1 = first ? 70 + first->getContentSize().width : 100;
    line(values_, CCLocalizedString(("GENERAL_DESC_" + std::to_string(heroType_)).c_str()), x1, 234);
    float y = 218;
    line(values_, CCLocalizedString("HERO_LEVEL"), x1, y, true);
    line(values_, strFormat("LV%d", level_), x1, y);
    y -= 16;
    // Takes four consecutive texts: four(0) shows 0 to 3 as initial values, four(4) shows 4 to 7
    // as growth per level. Texts 8 to 11 are left for the rows at the end.
    auto four = [&](int from) {
        return strFormatChecked("%s%s  %s%s    %s%s    %s%s", CCLocalizedString("INTERNAL_WORK"), text(from),
                                CCLocalizedString("EXTERNAL_WORK"), text(from + 1), CCLocalizedString("METHOD_TO"),
                                text(from + 2), CCLocalizedString("TOTAL_LIFE"), text(from + 3));
    };
    line(values_, CCLocalizedString("INIT_ATTR"), x1, y, true);
    line(values_, four(0), x1, y);
    y -= 16;
    line(values_, CCLocalizedString("GROW_PER_LEVEL"), x1, y, true);
    line(values_, four(4), x1, y);
    y -= 24;
    line(values_, CCLocalizedString("STRENGTH_WITH_EQUIP_STONE"), 70, y);
    y -= 16;
    // Type 5 keeps the heading above but gets no rows, so its texts from 8 on are not shown.
    if (heroType_ == kTypeNoCombat) return;
    const float x2 = x1 + 24;
    const std::string attack = heroType_ == kTypeOwnColon
                                   ? strFormatChecked("%s：", kindName(heroType_))
                                   : strFormatChecked("%s%s", kindName(heroType_), CCLocalizedString("ATTACK_TITLE"));
    const std::string titles[] = {
        attack,
        strFormatChecked("%s%s", CCLocalizedString("INTERNAL"), CCLocalizedString("DEFFENCE_TITLE")),
        strFormatChecked("%s%s", CCLocalizedString("EXTERNAL"), CCLocalizedString("DEFFENCE_TITLE")),
        strFormatChecked("%s%s", CCLocalizedString("METHOD"), CCLocalizedString("DEFFENCE_TITLE")),
    };
    // Titles and texts pair by position, text 8 with the attack row and 9 to 11 with the defence
    // rows. The rows start at y 146 and end at 98.
    for (int i = 0; i < 4; ++i) {
        line(values_, titles[i], x2, y, true);
        line(values_, text(8 + i), x2, y);
        y -= 16;
    }
}
