/*
 * Captures one frame of the engine's default start-up to an image file. A listener counts pre-swap
 * events, and on the 200th it reads a 1280 by 720 RGB block from the framebuffer and writes it as
 * a binary PPM. The test runs 201 frames so that capture happens, then prints the engine log.
 */
#include <cstdlib>
#include <fstream>
#include <vector>
#include <gtest/gtest.h>
#include "core/Listener.h"
#include "gfx/GraphicsEvents.h"
#include "platform/GLFunctions.h"
#include "support/EngineHarness.h"
namespace {
struct Dumper : Messaging::Listener {
    int frame = 0;
    Dumper() { get_event_handler().register_global_handler(this, &Dumper::On); }
    void On(const PreSwapBuffersEvent&) {
        if (++frame != 200) return;
        GLint vp[4]; glGetIntegerv(GL_VIEWPORT, vp);
        int w = 1280, h = 720;
        std::vector<unsigned char> all(w * h * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, all.data());
        std::ofstream out("/tmp/x/sandbox.ppm", std::ios::binary);
        out << "P6 " << w << " " << h << " 255\n";
        // OpenGL returns the bottom row first and PPM expects the top row first, so rows are
        // written from last to first.
        for (int y = h - 1; y >= 0; --y) out.write((const char*)&all[y * w * 3], w * 3);
    }
};
}
TEST(ZZShot, Sandbox) {
    EngineHarness engine(std::string(LARKSPUR_SOURCE_DIR) + "/data");
    Dumper d;
    engine.RunFrames(201);
    engine.Stop();
    std::string log = engine.LogSinceStart();
    std::printf("%s\n", log.c_str());
}
