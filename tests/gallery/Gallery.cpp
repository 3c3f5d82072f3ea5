/*
 * Keeps a registry of named scenes and builds any of them on request. A request first makes sure
 * that the pictures exist and their folder is searched, then sets up a common frame and lets the
 * scene's builder fill its content node. Tiles on the index and the Back tile lead to the same
 * creation path by name, so touches move between scenes without further wiring. The registry, the
 * public list and the folder name live in function-local statics, made on first use; registration
 * has to keep the first two in step.
 */
#include "Gallery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <system_error>
#include <utility>

#include "GalleryPictures.h"
#include "GalleryScenes.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/label/LabelTTF.h"
#include "engine/support/FileUtils.h"

using namespace engine;

namespace gallery {

namespace {

struct Entry {
    SceneInfo info;
    SceneBuilder build;
};

// Made on the first call, so a scene can be registered even from a static initialiser in another
// file. The order here is the order of the tiles on the index.
std::vector<Entry>& entries() {
    static std::vector<Entry> list = {
        {{"sprites", "Sprites"}, buildSprites},
        {{"sheets", "Sprite sheets"}, buildSheets},
        {{"nine-slice", "Nine-slice boxes"}, buildNineSlice},
        {{"clipping", "Clipping"}, buildClipping},
        {{"labels", "Labels"}, buildLabels},
        {{"atlas", "Digit atlas"}, buildAtlas},
        {{"grey", "Grey sprite"}, buildGrey},
        {{"render-texture", "Render texture"}, buildRenderTexture},
        {{"particles", "Particles"}, buildParticles},
        {{"orbit-camera", "Orbit camera"}, buildOrbitCamera},
    };
    return list;
}

std::string& folderSlot() {
    static std::string folder;
    return folder;
}

void removeDefaultFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folderSlot(), ec);
}

// Tiles that open a scene when a touch begins and ends on them.
class TileMenu : public Layer {
public:
    static TileMenu* create() { return createWithInit(new TileMenu(), [](TileMenu* m) { return m->init(); }); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    // A tile of size at pos (lower-left), in this layer's space.
    Node* addTile(const std::string& target, const std::string& title, const Rect& r, int tag) {
        LayerColor* tile = LayerColor::create({50, 60, 90, 255}, r.size.width, r.size.height);
        tile->setPosition(r.origin);
        addChild(tile, 0, tag);
        // The text is 8 narrower than the tile, which leaves 4 on each side once it is centred;
        // height 0 sets no limit on the wrapped lines.
        LabelTTF* label = LabelTTF::create(title, "Arial", 12, Size(r.size.width - 8, 0), TextHAlign::Center);
        label->setPosition(r.size.width / 2, r.size.height / 2);
        tile->addChild(label);
        // Touches are tested against this stored rectangle, not against the node, so moving the
        // returned tile later would not move its touch area.
        tiles_.emplace_back(r, target);
        return tile;
    }

    void registerWithTouchDispatcher() override {
        // The last argument makes the delegate swallow the touches it accepts. ccTouchBegan
        // refuses those that miss the tiles, so they go on to other delegates.
        Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(Touch* touch, Event*) override {
        pressed_ = hit(touch);
        return pressed_ >= 0;
    }
    void ccTouchEnded(Touch* touch, Event*) override {
        const int i = hit(touch);
        // Pressing tile 2 and letting go over tile 3 or beside the tiles opens nothing. When
        // createScene returns null the present scene stays.
        if (i >= 0 && i == pressed_) {
            if (Scene* next = createScene(tiles_[i].second)) Director::instance()->replaceScene(next);
        }
        pressed_ = -1;
    }
    void ccTouchCancelled(Touch*, Event*) override { pressed_ = -1; }

private:
    // Gives the index of the first tile under the touch, or -1. Where tiles overlap, the one added
    // first wins.
    int hit(Touch* touch) const {
        const Point p = convertTouchToNodeSpace(touch);
        for (size_t i = 0; i < tiles_.size(); ++i)
            if (tiles_[i].first.containsPoint(p)) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::pair<Rect, std::string>> tiles_;
    int pressed_ = -1;
};

bool prepareResources() {
    const std::string& dir = resourceFolder();
    if (dir.empty() || !writePictures(dir)) return false;
    FileUtils& fu = FileUtils::shared();
    // The slash is added before the comparison, so "/tmp/g" is looked for as "/tmp/g/". As this
    // runs for every scene, the check keeps the folder from being inserted again while it is
    // already in front.
    const std::string withSlash = dir.back() == '/' ? dir : dir + "/";
    const std::vector<std::string> paths = fu.getSearchPaths();
    if (paths.empty() || paths.front() != withSlash) fu.insertSearchPathAtFront(withSlash);
    return true;
}

// Background, title and the scene's content node.
Scene* frame(const std::string& title, Node** content) {
    // The drawing order is background -1, content 0, title 1; createScene puts the Back tile on
    // top at 2.
    Scene* scene = Scene::create();
    const Size win = Director::instance()->getWinSize();
    scene->addChild(LayerColor::create({24, 24, 32, 255}), -1);
    LabelTTF* heading = LabelTTF::create(title, "Arial", 16);
    heading->setPosition(win.width / 2, win.height - 14);
    scene->addChild(heading, 1, kTagTitle);
    *content = Node::create();
    scene->addChild(*content, 0, kTagContent);
    return scene;
}

Scene* indexScene() {
    Node* content = nullptr;
    Scene* scene = frame("Engine gallery", &content);
    TileMenu* menu = TileMenu::create();
    content->addChild(menu);
    // Five columns of tiles up to 110 high; more rows make them lower, and
    // past four rows more columns make them narrower.
    const auto& list = entries();
    const size_t n = list.size();
    const size_t maxRows = 4;
    // For 10 scenes this gives 5 columns and 2 rows, so w is (480 - 16 - 24) / 5 = 88 and h is
    // held at 110. For 21 scenes it gives 6 columns and 4 rows, and h falls to 280 / 4 - 6 = 64.
    const size_t cols = std::max<size_t>(5, (n + maxRows - 1) / maxRows);
    const size_t rows = std::max<size_t>(1, (n + cols - 1) / cols);
    const float gap = 6, left = 8, top = 284, bottom = 4;
    const float w = (480 - 2 * left - gap * static_cast<float>(cols - 1)) / static_cast<float>(cols);
    const float h = std::min(110.f, (top - bottom) / static_cast<float>(rows) - gap);
    for (size_t i = 0; i < n; ++i) {
        const float x = left + static_cast<float>(i % cols) * (w + gap);
        // y is the lower edge, counted down from top: with h at 110 the first row starts at 284 -
        // 116 = 168 and the second at 52.
        const float y = top - static_cast<float>(i / cols + 1) * (h + gap);
        // Tags count from 1, so the scene at position i of the list has the tile with tag i + 1.
        menu->addTile(list[i].info.name, list[i].info.title, Rect(x, y, w, h), static_cast<int>(i) + 1);
    }
    return scene;
}

// A copy of the names and titles without the builders, taken from entries() once, on the first
// call. Later scenes get in only through registerScene.
std::vector<SceneInfo>& infoList() {
    static std::vector<SceneInfo> infos = [] {
        std::vector<SceneInfo> out;
        for (const Entry& e : entries()) out.push_back(e.info);
        return out;
    }();
    return infos;
}

}  // namespace

const std::vector<SceneInfo>& listScenes() { return infoList(); }

bool registerScene(const std::string& name, const std::string& title, SceneBuilder build) {
    const bool taken = std::any_of(entries().begin(), entries().end(),
                                   [&](const Entry& e) { return e.info.name == name; });
    // "index" is reserved because createScene answers it before it searches the entries. Names
    // must be unique, as that search stops at the first match.
    if (name.empty() || name == "index" || taken || !build) {
        logWarn("gallery: cannot register a scene named \"%s\"", name.c_str());
        return false;
    }
    // If the list were first made after the push to entries(), it would already hold the new
    // scene, and the push to infoList() would list it twice.
    infoList();  // the engine's scenes first
    entries().push_back({{name, title}, std::move(build)});
    infoList().push_back({name, title});
    return true;
}

void setResourceFolder(const std::string& dir) { folderSlot() = dir; }

const std::string& resourceFolder() {
    std::string& folder = folderSlot();
    // When no folder can be made the string stays empty: createScene then fails, and the next call
    // tries again with a new random name.
    if (folder.empty()) {
        std::error_code ec;
        std::random_device rd;
        const auto dir = std::filesystem::temp_directory_path(ec) / ("engine-gallery-" + std::to_string(rd()));
        if (!ec && std::filesystem::create_directories(dir, ec)) {
            folder = dir.string();
            // Registered after the static string was constructed, so the handler runs before that
            // string is destroyed and can still read it.
            std::atexit(removeDefaultFolder);
        }
    }
    return folder;
}

Scene* createScene(const std::string& name) {
    if (!prepareResources()) {
        logWarn("gallery: the pictures cannot be written");
        return nullptr;
    }
    if (name == "index") return indexScene();
    for (const Entry& e : entries()) {
        if (e.info.name != name) continue;
        Node* content = nullptr;
        Scene* scene = frame(e.info.title, &content);
        // The content node is already in the scene here, so a builder only adds children to it.
        e.build(content);
        TileMenu* back = TileMenu::create();
        // Covers y from 296 to 316, in the strip above the area where the index lays its tiles.
        back->addTile("index", "Back", Rect(4, 296, 48, 20), kTagBack);
        scene->addChild(back, 2);
        return scene;
    }
    logWarn("gallery: no scene named \"%s\"", name.c_str());
    return nullptr;
}

void addCaption(Node* content, const char* text, Point at) {
    LabelTTF* l = LabelTTF::create(text, "Arial", 10);
    l->setPosition(at);
    content->addChild(l, 1);
}

Node* contentOf(Scene* scene) { return scene ? scene->getChildByTag(kTagContent) : nullptr; }

}  // namespace gallery
