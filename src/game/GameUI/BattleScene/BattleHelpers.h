#pragma once
// Pieces the battle's scene, fighters and layers share: pictures and clips
// by base name, the catalogue fields that name a soldier's or a method's
// clips and sounds, the battle's random draws and the drifting clouds.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class CCBinData;
class CCMPlayer;
class CCMPlayerDelegate;
struct MethodInfo;
struct SoldierInfo;

namespace battle {

// A clip: the motion file "<base>@2x.anu" with the one picture
// FIT_STR(base, "png"). Null for a name shorter than 2 characters, a name
// that is not plain, or a motion file that cannot be loaded.
CCBinData* clipData(const std::string& base);
std::vector<std::string> clipPictures(const std::string& base);
// A player of clipData(base) on animation 0, not looping, started, with
// frameTime seconds a frame; null when the clip cannot be loaded.
CCMPlayer* clip(const std::string& base, CCMPlayerDelegate* delegate, float frameTime, float scale);
// Frame count x frame time of a player.
float clipLength(const CCMPlayer* player);

// The names a soldier type or a martial method gives the battle.
struct ClipNames {
    std::string attack;       // clip of the attack (a skill's own clip)
    std::string attackSound;  // played with it
    std::string move;         // the travelling clip
    std::string hostileDefence;
    std::string friendlyDefence;
    std::string defenceSound;
};
ClipNames clipNamesOf(const SoldierInfo& soldier);
ClipNames clipNamesOf(const MethodInfo& method);
// 1: the method strikes the whole field.
int rangeTypeOf(const MethodInfo& method);
// The picture of the method's name (banner and cut-in).
const std::string& namePictureOf(const MethodInfo& method);

// The next value of the engine's shared random source (lrand48).
long lrand();

// Fifteen clouds of "yun_01" to "yun_04" that cross the layer, fading in
// and out while they move for moveSeconds.
void addClouds(engine::Node* layer, float moveSeconds, float fadeSeconds);

}  // namespace battle
