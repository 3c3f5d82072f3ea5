#pragma once

// What the windows ask of the city they open over. The city installs both
// when it is made (MainCityScene::installWindowHooks); before that there is
// no city to pause and no help to open, and a call does nothing.
struct CityHooks {
    // Stops (true) or resumes (false) the running city's polling.
    void (*pauseCity)(bool stop) = nullptr;
    // Opens the game help at the topic of a module.
    void (*openHelp)(short moduleId) = nullptr;

    static CityHooks& shared() {
        static CityHooks hooks;
        return hooks;
    }
    static void pause(bool stop) {
        if (shared().pauseCity) shared().pauseCity(stop);
    }
    static void help(short moduleId) {
        if (shared().openHelp) shared().openHelp(moduleId);
    }
};
