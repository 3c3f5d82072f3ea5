#include "game/GameUI/MainCityScene/MainCityScene.h"

#include "game/protocol/GameAction.h"

namespace {
int gLastModelId = 0;
}

void MainCityScene::stopScheduler(bool stop) { schedulerStopped_ = stop; }

void MainCityScene::sendAction1006() { GameAction::Instance()->ActionRequest(1006); }

void MainCityScene::openModelByModelId(int modelId) { gLastModelId = modelId; }

int MainCityScene::lastOpenedModelId() { return gLastModelId; }
