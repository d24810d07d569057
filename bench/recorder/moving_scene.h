#pragma once

#include <sys/types.h>

namespace pictavo::bench {

enum class Scene {
    Still,  // a desktop of windows with text that nobody touches
    Box,    // the same desktop with one box sliding over it, as a dragged window
    Video,  // the same desktop with a 1280 x 720 video playing on it at 30 fps
    Busy,   // bands of colour all over the screen that all move, every pixel in every frame
};

const char* sceneName(Scene scene);

// A full-screen window showing a scene, drawn by a child process, so that what drawing costs is
// not counted as the recorder's.
class MovingScene {
public:
    explicit MovingScene(Scene scene);
    ~MovingScene();  // ends the child process
    MovingScene(const MovingScene&) = delete;
    MovingScene& operator=(const MovingScene&) = delete;

private:
    pid_t painter_ = -1;
};

}  // namespace pictavo::bench
