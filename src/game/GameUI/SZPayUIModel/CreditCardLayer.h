/*
 * Declares one layer that serves both card tabs, told apart by the kind given to initCreditCard.
 * That call must come before the layer has anything to show, since init builds no children. The
 * kind selects the texts, while the mode records whether the last 30007 request was a query or an
 * unbinding.
 */
#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class SZPayUIModel;

// The credit- and debit-card tabs: the binding state (30007), the card
// payment (30006, a bank page the host opens) and unbinding.
class CreditCardLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kCredit = 1;
    static constexpr int kDebit = 2;
    static constexpr int kModeQuery = 1;
    static constexpr int kModeUnbind = 2;

    static CreditCardLayer* create(SZPayUIModel* window);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;

    void initCreditCard(int kind);
    void payCreditCard(engine::Object* sender = nullptr);
    void unbudlingCard(engine::Object* sender = nullptr);
    void closeWeb() {}

    int getKind() const { return kind_; }
    int getMode() const { return mode_; }
    CCButton* getUnbindButton() const { return unbind_; }

private:
    explicit CreditCardLayer(SZPayUIModel* window) : window_(window) {}
    SZPayUIModel* window_;
    int kind_ = kCredit;
    int mode_ = kModeQuery;
    // Null until initCreditCard has run, and replaced on each call.
    CCButton* unbind_ = nullptr;  // child
    ReplyGate gate_{this};
};
