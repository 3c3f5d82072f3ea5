#include "game/GameUI/MainCityScene/MainCityScene.h"

void MainCityScene::stopScheduler(bool stop) { schedulerStopped_ = stop; }
