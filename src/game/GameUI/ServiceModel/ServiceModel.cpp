#include "game/GameUI/ServiceModel/ServiceModel.h"

#include "engine/base/Log.h"

ServiceModel* ServiceModel::OpenGameHelpModel(short moduleId) {
    engine::logInfo("help for module %d is not available yet", moduleId);
    return nullptr;
}
