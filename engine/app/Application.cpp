/*
 * Keeps the process-wide application factory and language, and supplies the default start,
 * background and foreground behaviour of an application. The factory is stored by setFactory() and
 * called by hostentry::makeApplication(), while the running instance itself is held by the host
 * entry state. Language codes are reduced to their letters and looked up in a fixed table.
 */
#include "engine/app/Application.h"

#include <cctype>
#include <string>

#include "engine/app/HostEntryState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"

namespace engine {

namespace {

// A function-local static is built on first use, so a factory can be installed even from another
// file's static initialiser.
Application::Factory& factoryRef() {
    static Application::Factory factory;
    return factory;
}

LanguageType& languageRef() {
    static LanguageType language = kLanguageEnglish;
    return language;
}

}  // namespace

void Application::setFactory(Factory factory) {
    factoryRef() = std::move(factory);
}
bool Application::hasFactory() {
    return static_cast<bool>(factoryRef());
}
Application* Application::sharedApplication() {
    return hostentry::runningApplication();
}

std::unique_ptr<Application> hostentry::makeApplication() {
    // Calling an empty std::function would throw, so a missing factory gives null instead.
    return factoryRef() ? factoryRef()() : nullptr;
}

void Application::applicationDidEnterBackground() {
    Director::instance()->stopAnimation();
    AudioEngine::shared().pauseMusic();
    AudioEngine::shared().pauseAllEffects();
}

void Application::applicationWillEnterForeground() {
    Director::instance()->startAnimation();
    AudioEngine::shared().resumeMusic();
    AudioEngine::shared().resumeAllEffects();
}

bool Application::run() {
    // When initInstance() fails, applicationDidFinishLaunching() is not called.
    return initInstance() && applicationDidFinishLaunching();
}

LanguageType Application::getCurrentLanguage() {
    return languageRef();
}
void Application::setCurrentLanguage(std::string_view code) {
    languageRef() = languageForCode(code);
}

LanguageType Application::languageForCode(std::string_view code) {
    // The language part of "ll", "ll_CC", "ll-CC" or "ll_CC.UTF-8".
    std::string lang;
    for (char c : code) {
        // The cast matters: std::isalpha is undefined for negative char values, which UTF-8 bytes
        // can be.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static const struct {
        const char* code;
        LanguageType language;
    } kCodes[] = {
        {"en", kLanguageEnglish},   {"zh", kLanguageChinese}, {"fr", kLanguageFrench},
        {"it", kLanguageItalian},   {"de", kLanguageGerman},  {"es", kLanguageSpanish},
        {"ru", kLanguageRussian},   {"ko", kLanguageKorean},  {"ja", kLanguageJapanese},
        {"hu", kLanguageHungarian},
    };
    // Whole strings are compared: "zh_CN" becomes "zh" and matches, while "pt-BR" becomes "pt" and
    // falls through to English.
    for (const auto& entry : kCodes)
        if (lang == entry.code) return entry.language;
    return kLanguageEnglish;
}

}  // namespace engine
