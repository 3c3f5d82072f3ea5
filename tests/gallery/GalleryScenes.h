#pragma once
// Builders of the gallery's feature scenes: each fills the content node of a
// window-sized scene (480 x 320 points) below the title bar.
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace gallery {

// A small caption centred at a point of the content node.
void addCaption(engine::Node* content, const char* text, engine::Point at);

void buildSprites(engine::Node* content);
void buildSheets(engine::Node* content);
void buildGrey(engine::Node* content);
void buildOrbitCamera(engine::Node* content);
void buildLabels(engine::Node* content);
void buildAtlas(engine::Node* content);
void buildParticles(engine::Node* content);
void buildNineSlice(engine::Node* content);
void buildClipping(engine::Node* content);
void buildRenderTexture(engine::Node* content);

}  // namespace gallery
