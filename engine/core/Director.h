#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Matrix.h"

namespace engine {

class ActionManager;
class LayerColor;
class Scene;
class Scheduler;
class Touch;
class TouchDispatcher;

// What the renderer plugs into the director. Without it frames run headless:
// everything but the GL calls still happens.
class RenderHooks {
public:
    virtual ~RenderHooks() = default;
    // Around the running scene's visit in each drawing pass.
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // Scissor test switched on (rectangle in frame pixels) or off.
    virtual void applyScissor(bool /*enabled*/, const Rect& /*framePixels*/) {}
    // LayerColor::draw(), under the layer's model-view matrix.
    virtual void drawLayerColor(const LayerColor&) {}
    // The content scale changed (also on reset()).
    virtual void contentScaleChanged(float /*scale*/) {}
};

enum class Projection { TwoD, ThreeD };
enum class ResolutionPolicy { ExactFit };

// The frame loop, the view and the running scene. One per process.
class Director {
public:
    static Director* instance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Back to a fresh state (tests): the running scene exits and is cleaned
    // up, nothing stays scheduled, running, registered or touching; view,
    // interval and projection defaults return. Purge hooks and the render
    // hooks stay.
    void reset();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }

    // --- view. The frame is the surface in pixels; the design size is what
    // the game lays out in points; exact fit scales x and y apart.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Design size, in points.
    Size getWinSize() const { return designSize_; }
    Size getWinSizeInPixels() const { return designSize_ * contentScale_; }
    // Frame pixels per point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Texture pixels per point ("@2x" pictures).
    void setContentScaleFactor(float s);
    float getContentScaleFactor() const { return contentScale_; }
    float getDPI() const { return dpi_; }
    void setDPI(float dpi) { dpi_ = dpi; }
    // View point (y down) to GL point (y up), both in design points.
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;

    // Scissor rectangle in world points; handed to the renderer in frame
    // pixels.
    void setScissorInPoints(float x, float y, float w, float h);
    void setScissorEnabled(bool enabled);
    bool isScissorEnabled() const { return scissorEnabled_; }
    const Rect& getScissorRect() const { return scissorRect_; }

    // --- frames
    double getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds);
    // Stopped, mainLoop() does nothing at all.
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    // One frame: pending scene switch, main-thread queue, scheduler (timers
    // and updates), actions, drawing pass, autorelease pool.
    void mainLoop(float dt);
    // The drawing pass alone: visit of the running scene between the render
    // hooks' beginFrame and endFrame.
    void drawScene();
    unsigned getTotalFrames() const { return totalFrames_; }

    // --- scenes. Both take effect at the start of the next frame: the old
    // scene's onExit and cleanup, then the new one's onEnter.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }

    // --- projection: 2-D orthographic or 3-D perspective over the design
    // size; the z = 0 plane maps to the same pixels in both.
    void setProjection(Projection p);
    Projection getProjection() const { return projection_; }
    // Distance of the 3-D eye from the z = 0 plane.
    float getZEye() const;

    // --- caches register what they drop on purgeCachedData().
    int addPurgeHook(std::function<void()> hook);
    void removePurgeHook(int id);
    void purgeCachedData();

    void setRenderHooks(RenderHooks* hooks) { hooks_ = hooks; }
    RenderHooks* getRenderHooks() const { return hooks_; }

    // --- touches from the host, in frame pixels. Ids are per finger; a began
    // for a live id and moves or ends of unknown ids are ignored.
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);

private:
    Director();
    ~Director() = default;
    void setNextScene();
    void updateScale();
    void applyProjection();
    void finishTouches(int num, const int ids[], const float xs[], const float ys[], bool cancelled);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    RenderHooks* hooks_ = nullptr;

    Size frameSize_;
    Size designSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float contentScale_ = 1;
    float dpi_ = 160;
    bool scissorEnabled_ = false;
    Rect scissorRect_;

    double animationInterval_ = 1.0 / 30;
    bool animating_ = true;
    unsigned totalFrames_ = 0;

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    Projection projection_ = Projection::TwoD;

    std::vector<std::pair<int, std::function<void()>>> purgeHooks_;
    int nextPurgeHookId_ = 1;

    std::map<int, Touch*> touches_;
};

}  // namespace engine
