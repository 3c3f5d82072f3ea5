#pragma once
#include <string>

namespace devserver {
struct BattleRecord;
}

// The battle player in the engine's gallery: a scene whose buttons play the
// intro's recorded battle "3010.bin" or a nine-round record of the
// devserver's world at the three speeds. A fight runs on the persistent
// scene the way every screen starts one (SceneControl::changeLayer(1)); its
// continue button brings the scene with the buttons back. Its pictures are
// the placeholders of resources/pictures.txt, on the search path.
namespace battlegallery {

// Adds the battle scene to the gallery; later calls do nothing.
void registerScenes();

inline constexpr const char* kSceneBattle = "battle";
// The buttons: tag kTagPlay + 3 x record + speed (record 0 "3010.bin",
// 1 nine rounds; speed 0 to 2: units 0.7, 0.55 and 0.4).
inline constexpr int kTagPlay = 10;
inline constexpr int kTagStatus = 100;
// The screen that starts the fights, on the persistent scene.
inline constexpr int kTagLauncher = 30001;

// Fills the hero, soldier, method and chapter catalogues from the world.
bool loadCatalogues();
// The world's record of the nine-round stage (303) and the intro's battle
// as a reply 3010 body; empty when they cannot be read.
devserver::BattleRecord nineRoundRecord();
std::string introReply();
// Fills BattleData with the record of a button (as a stored report, type 3)
// and the speed; false when the record cannot be read.
bool prepareBattle(int record, int speed);

}  // namespace battlegallery
