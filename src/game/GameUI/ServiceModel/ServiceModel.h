#pragma once

// The in-game help window. For now only its opener, which the window base's
// help button calls; the window comes with the shell.
class ServiceModel {
public:
    // The help window for a module; null while the window does not exist.
    static ServiceModel* OpenGameHelpModel(short moduleId);
};
