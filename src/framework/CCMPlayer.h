#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Sprite.h"

class CCBinData;
class CCMPlayer;

// What a player reports while it plays. Every operation does nothing by
// default (notifyCCMPlayerWillPlayClip answers false).
class CCMPlayerDelegate {
public:
    virtual ~CCMPlayerDelegate() = default;
    // The step just entered moves the animation by (dx, dy) file units.
    virtual void updateCCMPlayerPos(CCMPlayer* /*player*/, int /*dx*/, int /*dy*/) {}
    // May change the image number; answering true replaces the clip's rectangle by rect.
    virtual bool notifyCCMPlayerWillPlayClip(CCMPlayer* /*player*/, int& /*imageNumber*/,
                                             engine::Rect& /*rect*/, int /*clipIndex*/, int /*frame*/,
                                             int /*animation*/) {
        return false;
    }
    virtual void notifyCCMPlayerDidPlayClipSprite(CCMPlayer* /*player*/, engine::Sprite* /*sprite*/,
                                                  int /*clipIndex*/, int /*frame*/, int /*animation*/) {}
    virtual void notifyCCMPlayerWillPlaySprite(CCMPlayer* /*player*/, int /*frame*/, int /*animation*/) {}
    virtual void notifyCCMPlayerDidPlaySprite(CCMPlayer* /*player*/, int /*frame*/, int /*animation*/) {}
    virtual void notifyCCMPlayerAnimationChange(CCMPlayer* /*player*/, int /*frame*/, int /*animation*/) {}
    virtual void notifyCCMPlayerStartAnimation(CCMPlayer* /*player*/, int /*animation*/) {}
    // After the last step of an animation that does not loop, at every tick
    // until the player is stopped or removed (which the delegate may do here).
    virtual void notifyCCMPlayerEndAnimation(CCMPlayer* /*player*/, int /*animation*/) {}
};

// Plays one motion file: a scheduled tick walks the selected animation's
// steps by their delays, each step showing one frame drawn as clips placed
// around the player's position, and loops or ends by the loop offset.
class CCMPlayer : public engine::Sprite {
public:
    // One clip of the current frame, ready to be put on screen.
    struct ClipPlacement {
        int slot = 0;              // 0: the player itself; n: clip sprite n - 1
        int image = 0;             // index into the images name array
        engine::Rect textureRect;  // in points
        bool flipX = false, flipY = false;
        engine::Point position;  // of a clip sprite (slot > 0), in the player's space, anchor (0.5, 0.5)
    };

    // An autoreleased player that owns motionData (destroyed with it); null
    // without motion data. Nothing shows until setAnimation.
    static CCMPlayer* CCMPlayerWithConfigure(CCBinData* motionData,
                                             const std::vector<std::string>& imageNames,
                                             CCMPlayerDelegate* delegate, bool standardResolution);
    ~CCMPlayer() override;

    void startAnimation();
    void stopAnimation();
    // One scheduled tick.
    void updateFrames(float dt);

    // Selects an animation of the file and shows its first step; n outside
    // the file's animations is ignored.
    void setAnimation(int n);
    int getAnimation() const { return animation_; }
    int getAnimationCount() const;
    int getFrameCount() const { return frameCount_; }
    // Shows step f of the animation; f outside it is ignored.
    void setFrame(int f);
    int getFrame() const { return frame_; }
    // 0 as drawn, 1 mirrored horizontally, 2 vertically; redraws the frame.
    void setFaceTo(int face);
    int getFaceTo() const { return faceTo_; }

    void drawClips();
    void drawImageClipPos(int x, int y, int image, int clipIndex, int flip);

    // Placements of the current frame that are collision rectangles.
    int getNumberOfCollisionRect() const;
    // The four corners of the n-th one, turned, scaled and moved like the
    // player; null when there is none.
    const engine::Point* getCollisionRect(int n);
    // Corners of everything drawn in the current frame, in file units.
    const engine::Point* getBoundingBox() const { return boundingBox_; }

    virtual int getDelayCount() const { return delayCount_; }
    virtual float getTimeElapsed() const { return timeElapsed_; }
    virtual int getLoopOffset() const { return loopOffset_; }
    virtual void setLoopOffset(int offset) { loopOffset_ = offset; }
    virtual float getUpdateElapsed() const { return updateElapsed_; }
    virtual void setUpdateElapsed(float seconds) { updateElapsed_ = seconds; }
    virtual bool getStartPlay() const { return startPlay_; }
    virtual void setStartPlay(bool on) { startPlay_ = on; }
    virtual bool getUseRetinaRes() const { return useRetinaRes_; }
    virtual void setUseRetinaRes(bool on) { useRetinaRes_ = on; }
    virtual bool getUseRetinaAnu() const { return useRetinaAnu_; }
    virtual void setUseRetinaAnu(bool on) { useRetinaAnu_ = on; }
    virtual CCMPlayerDelegate* getMPlayerDelegate() const { return delegate_; }
    virtual void setMPlayerDelegate(CCMPlayerDelegate* delegate) { delegate_ = delegate; }
    virtual CCBinData* getMotionData() const { return motionData_; }
    // Takes ownership and frees the previous data; nothing is selected then.
    virtual void setMotionData(CCBinData* data);
    virtual const std::vector<std::string>& getImagesNameArray() const { return imageNames_; }
    virtual void setImagesNameArray(const std::vector<std::string>& names) { imageNames_ = names; }
    // The clip sprites made so far (the second and later clips of a frame).
    virtual std::vector<engine::Sprite*> getClipIndexsArray() const { return clipSprites_; }
    virtual const std::string& getAnuFileName() const { return anuFileName_; }
    virtual void setAnuFileName(const std::string& name) { anuFileName_ = name; }
    virtual float getFrameWidth() const { return frameWidth_; }
    virtual void setFrameWidth(float w) { frameWidth_ = w; }
    virtual float getFrameHeight() const { return frameHeight_; }
    virtual void setFrameHeight(float h) { frameHeight_ = h; }

protected:
    CCMPlayer() = default;
    bool initWithConfigure(CCBinData* motionData, const std::vector<std::string>& imageNames,
                           CCMPlayerDelegate* delegate, bool standardResolution);

    // Drawing of one frame's clips. hideClipSprites hides every clip sprite
    // (they are kept for later frames, not removed). placeClip puts one clip
    // on screen: slot 0 in the player itself (anchor, content size and flips
    // are set already), a later slot in clip sprite slot - 1, created and
    // added as a child when missing; it answers the sprite that shows it.
    virtual void hideClipSprites();
    virtual engine::Sprite* placeClip(const ClipPlacement& clip);

private:
    int firstStep() const;
    // The picture of an image number, loaded once (null when it cannot be).
    engine::gl::Texture2D* textureOf(int image);

    int animation_ = 0;
    int frame_ = 0;
    int frameCount_ = 0;  // 0 until an animation is selected
    int faceTo_ = 0;
    int frameRecord_ = 0;
    engine::Point collision_[4];
    engine::Point boundingBox_[4];
    int clipsDrawn_ = 0;
    engine::Size ownSize_;  // the player's own clip in points
    int delayCount_ = 0;
    float timeElapsed_ = 0;
    int loopOffset_ = 0;
    float updateElapsed_ = 0.06f;
    bool startPlay_ = false;
    bool useRetinaRes_ = false;
    bool useRetinaAnu_ = true;
    CCMPlayerDelegate* delegate_ = nullptr;
    CCBinData* motionData_ = nullptr;
    std::vector<std::string> imageNames_;
    std::vector<engine::Sprite*> clipSprites_;        // retained
    std::map<int, engine::gl::Texture2D*> textures_;  // retained, by image number
    std::string anuFileName_;
    float frameWidth_ = 0;
    float frameHeight_ = 0;
};

// Sine and cosine of whole degrees from 360-entry tables, filled on first
// use (initTables fills them again).
void initTables();
float table_sin(unsigned degrees);
float table_cos(unsigned degrees);
