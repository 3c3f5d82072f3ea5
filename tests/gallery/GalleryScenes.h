#pragma once
// Builders of the gallery's feature scenes: each fills the content node of a
// window-sized scene (480 x 320 points) below the title bar.
namespace engine {
class Node;
}

namespace gallery {

void buildSprites(engine::Node* content);
void buildSheets(engine::Node* content);
void buildGrey(engine::Node* content);
void buildOrbitCamera(engine::Node* content);
void buildLabels(engine::Node* content);
void buildAtlas(engine::Node* content);
void buildParticles(engine::Node* content);

}  // namespace gallery
