/*
 * Turns the command line into a HostOptions. Flags without a value are matched by hand in the
 * loop; the other options go through a table from name to setter, and each setter checks its text
 * and stores it in one local HostOptions. That local is moved to the caller only after the whole
 * line has passed, so a failed parse leaves the caller's options as they were and sets just the
 * error message. The usage text and the language lookup stand apart from the parsing.
 */
#include "HostOptions.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "HostScript.h"

namespace host {

namespace {

// Splits at the first "x" and writes the results only when both halves pass. "960x640" gives 960
// and 640; "960x640x2" fails because "640x2" is not all digits, and "960x" fails on its empty
// second half.
bool parseSize(const std::string& text, int* w, int* h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long width = 0, height = 0;
    if (!parseWholeNumber(text.substr(0, x), &width) || !parseWholeNumber(text.substr(x + 1), &height))
        return false;
    // Larger than any GL surface the engine would be given.
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

}  // namespace

bool parseHostOptions(const std::vector<std::string>& args, HostOptions* out, std::string* error) {
    // The setters below capture this local by reference, so they may run only while it is alive
    // and before it is moved out.
    HostOptions o;
    using Setter = std::function<bool(const std::string&)>;
    // A setter returns false to refuse its value. Some store the value before testing it, which
    // does no harm because a refusal drops the whole local. A new option with a value needs only
    // an entry here and a line in the usage text.
    const std::map<std::string, Setter> withValue = {
        {"--size", [&](const std::string& v) { return parseSize(v, &o.width, &o.height); }},
        {"--script",
         [&](const std::string& v) {
             o.scriptFile = v;
             return !v.empty();
         }},
        {"--frames",
         [&](const std::string& v) {
             long n = 0;
             if (!parseWholeNumber(v, &n) || n < 1) return false;
             o.frames = n;
             return true;
         }},
        {"--screenshot-dir",
         [&](const std::string& v) {
             o.screenshotDir = v;
             return !v.empty();
         }},
        {"--resources",
         [&](const std::string& v) {
             // Appends, so repeated options keep their command line order. The other setters
             // overwrite, and the last one given wins.
             o.resourceDirs.push_back(v);
             return !v.empty();
         }},
        {"--stats",
         [&](const std::string& v) {
             o.statsFile = v;
             return !v.empty();
         }},
        {"--data-dir",
         [&](const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--language",
         [&](const std::string& v) {
             o.language = v;
             return !v.empty();
         }},
        {"--account",
         [&](const std::string& v) {
             o.account = v;
             // An empty value is accepted here, unlike for the file and folder options, so
             // "--account=" passes.
             return true;
         }},
        {"--device-id",
         [&](const std::string& v) {
             o.deviceId = v;
             return true;
         }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Flags are compared with the whole argument, so "--headless=1" does not match here and
        // ends as an unknown option.
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--update-after-pay") {
            o.updateAfterPay = true;
            continue;
        }
        if (arg == "--gallery") {
            o.gallery = true;
            continue;
        }
        if (arg == "--fast") {
            o.fast = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after help, so a later bad option still makes the call fail.
            o.help = true;
            continue;
        }
        // --option value or --option=value
        std::string name = arg, value;
        bool inlineValue = false;
        // Only an argument that starts with "--" is split, and only at its first "=":
        // "--script=a=b" gives the name "--script" and the value "a=b".
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto it = withValue.find(name);
        if (it == withValue.end()) {
            *error = "unknown option \"" + arg + "\"";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so "--script --fast"
        // names a script file "--fast" and does not switch on the fast mode. The increment makes
        // the loop skip the argument used up here.
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (!it->second(value)) {
            *error = "bad value \"" + value + "\" for " + name;
            return false;
        }
    }
    // Checked after the loop so that the two flags may come in either order.
    if (o.fast && !o.headless) {
        *error = "--fast needs --headless";
        return false;
    }
    *out = std::move(o);
    return true;
}

// A string literal, so the caller must not free it. The defaults and limits it quotes are typed by
// hand and have to be kept in step with HostOptions and the parsers.
const char* hostUsage() {
    return "usage: DesktopHost [options]\n"
           "  --size WxH            surface size in pixels (960x640)\n"
           "  --headless            draw offscreen (EGL pbuffer), no window\n"
           "  --gallery             the engine's gallery of feature scenes instead of the game\n"
           "  --fast                headless: frames back to back on a virtual clock, one\n"
           "                        animation interval each; waits for replies on the way\n"
           "  --script FILE         taps, drags, text and screenshots at given frames\n"
           "  --frames N            stop after N frames\n"
           "  --screenshot-dir DIR  PNGs of the last frame (last.png) and of the script's screenshots\n"
           "  --stats FILE          at the end: frames, the median and worst frame time, RSS at the\n"
           "                        start, after the login and at the end, frames per second and\n"
           "                        the slowest frames with what showed in them\n"
           "  --resources DIR       resources searched before the packaged ones (repeatable)\n"
           "  --data-dir DIR        the writable folder\n"
           "  --language CODE       e.g. en, zh, fr (default: from the environment)\n"
           "  --account ID          the store account id the host stand-in answers\n"
           "  --device-id ID        the device id the host stand-in answers\n"
           "  --update-after-pay    after a recorded store payment, the VIP state is asked for\n"
           "                        on the next frame (as the store's notice would)\n";
}

// The first variable that is set and not empty wins, so an empty LC_ALL falls through to
// LC_MESSAGES. The value is returned unchanged, with any region or encoding suffix, as in
// "fr_FR.UTF-8".
std::string languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "";
}

}  // namespace host
