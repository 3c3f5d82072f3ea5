/*
 * Adds the kit's five scenes to the gallery, each behind a wrapper that writes the pictures before
 * its builder runs.
 */
#include "KitGallery.h"

#include "Gallery.h"
#include "KitScenes.h"
#include "engine/base/Log.h"

namespace kitgallery {

void registerScenes() {
    static bool done = false;
    if (done) return;
    done = true;
    const struct {
        const char* name;
        const char* title;
        void (*build)(engine::Node*);
    } scenes[] = {
        {kSceneButtons, "Kit: buttons", buildButtons},
        {kSceneScrolling, "Kit: scrolling", buildScrolling},
        {kSceneBoxes, "Kit: boxes and labels", buildBoxes},
        {kSceneInput, "Kit: input", buildInput},
        {kScenePopups, "Kit: popups", buildPopups},
    };
    for (const auto& s : scenes) {
        auto build = s.build;
        // The folder is read when the gallery runs this builder, not at registration, so it can be
        // set in between; after a failed write the scene stays without widgets.
        gallery::registerScene(s.name, s.title, [build](engine::Node* content) {
            if (!writePictures(gallery::resourceFolder())) {
                engine::logWarn("kit gallery: the pictures cannot be written");
                return;
            }
            build(content);
        });
    }
}

}  // namespace kitgallery
