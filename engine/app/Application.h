#pragma once
#include <functional>
#include <memory>
#include <string_view>

namespace engine {

// The engine's value of the platform the game runs on.
enum TargetPlatform { kTargetAndroid = 3, kTargetIphone = 4, kTargetIpad = 5 };

// Languages by the engine's code.
enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
};

// The game as the renderer's entry points see it: made by the factory the
// game's entry installs, started by the first init entry and kept for the
// life of the process. The engine itself knows no game and no scene.
class Application {
public:
    using Factory = std::function<std::unique_ptr<Application>()>;
    // Installed before the first init entry (a later one is ignored once an
    // application runs).
    static void setFactory(Factory factory);
    static bool hasFactory();
    // The running application; null before the first init entry.
    static Application* sharedApplication();

    Application() = default;
    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool initInstance() { return true; }
    // Configures the director and runs the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    // By default: the director's animation stops, music and every effect
    // pause.
    virtual void applicationDidEnterBackground();
    // By default: the animation restarts, music and effects resume.
    virtual void applicationWillEnterForeground();

    // initInstance(), then applicationDidFinishLaunching(); false when
    // either fails.
    bool run();

    // The desktop host stands in for an Android device.
    static TargetPlatform getTargetPlatform() { return kTargetAndroid; }
    // From the host's language code ("fr", "zh_CN", "pt-BR", ...); English
    // until set and for any language without a code of its own.
    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(std::string_view code);
    static LanguageType languageForCode(std::string_view code);
};

}  // namespace engine
