#pragma once
#include "CCKit/CCModalLayer.h"
#include "engine/core/Node.h"

struct CardInfo;
class HeroCardLayer;
namespace engine {
class LabelTTF;
}

// A hero card and the descriptions of the hero's karma in a popup of its
// own. It keeps the card's slot id and finds the card in the current card
// list when it fills itself.
class KarmaLayer : public engine::Node, public CCModalLayerDelegate {
public:
    static KarmaLayer* create();
    bool init() override;

    // The shown card as the card list holds it now, or null.
    const CardInfo* getCardInfo() const;
    void setCardInfo(const CardInfo* card);
    void closeCallBack(engine::Object* sender);

    CCModalLayer* getModalLayer() const { return modal_; }
    HeroCardLayer* getCard() const { return card_; }
    engine::LabelTTF* getText() const { return text_; }

private:
    void loadCardInfo();

    CCModalLayer* modal_ = nullptr;
    HeroCardLayer* card_ = nullptr;
    engine::LabelTTF* text_ = nullptr;
    int16_t cardId_ = 0;
    int32_t generalId_ = 0;
    bool hasCard_ = false;
};
