#pragma once
#include "engine/core/Node.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCModalLayer;

// The adventure's quiz: a question of the question table with its answers
// in a random order; an answer asks the server (1412), whose reply says
// right or wrong and brings the rewards, and the quiz closes.
class GoOrdealQuestionLayer : public engine::Node, public CmdHandleDelegate {
public:
    static constexpr int kReplyAnswer = 1412;

    // Shown on the running scene; null when the question has no entry (and
    // then nothing is put up) or there is no scene. Not autoreleased: its
    // modal layer holds it.
    static GoOrdealQuestionLayer* create(int questionId);
    bool initWithQuestion(int questionId);
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void answerCallBack(engine::Object* sender);

    CCModalLayer* getModalLayer() const { return modal_; }
    int getQuestionId() const { return questionId_; }
    // The answer buttons from the top.
    const std::vector<CCButton*>& getAnswerButtons() const { return answers_; }

private:
    void close();

    CCModalLayer* modal_ = nullptr;  // owned by the scene
    int questionId_ = 0;
    std::vector<CCButton*> answers_;
    ReplyGate gate_{this};
};
