#pragma once
// GfxResourceTest: the graphics system with a window and its OpenGL context (320 x 180), the resource
// manager scanned over tests/data/gfx (shaders, textures with their metadata, the sky box faces, a model
// written by the model tool), and the window's message box replaced by a recorder. Skipped without a
// display (run under xvfb-run).

#include <filesystem>
#include <string>
#include <vector>

#include <SDL_messagebox.h>
#include <gtest/gtest.h>

#include "gfx/Graphics.h"
#include "platform/GLFunctions.h"
#include "platform/Window.h"
#include "world/ResourceManager.h"

#include "support/ConsoleCapture.h"
#include "support/EngineBusTest.h"
#include "support/EngineHarness.h"

class GfxResourceTest : public EngineBusTest
{
protected:
    struct Box
    {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
    };

    static std::string DataFolder() { return std::string(LARKSPUR_TEST_DATA_DIR) + "/gfx"; }

    void SetUp() override
    {
        EngineBusTest::SetUp();
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        mOldDataFolder = ResourceManager::getDataFolder();
        ResourceManager::setDataFolder(DataFolder());
        Window::setMessageBoxFunction(
            [this](const SDL_MessageBoxData& data, int* button)
            {
                Box box{data.title, data.message, {}};
                for (int i = 0; i < data.numbuttons; ++i)
                    box.buttons.push_back(data.buttons[i].text);
                mBoxes.push_back(box);
                *button = 0;
                return 0;
            });
        ISingleton<ResourceManager>::InitializeInstance();
        ConsoleCapture opening; // the window's OpenGL banner
        ISingleton<Window>::InitializeInstance();
        ISingleton<Gfx::Graphics>::InitializeInstance();
        ISingleton<Window>::getInstance().setWindowSize(320, 180);
        Resources().ScanAndCreateResources(DataFolder().c_str());
        mStartLog = opening.Take();
        mbStarted = true;
    }

    void TearDown() override
    {
        if (mbStarted)
        {
            ISingleton<Gfx::Graphics>::ShutdownInstance();
            ISingleton<ResourceManager>::ShutdownInstance();
            ISingleton<Window>::ShutdownInstance();
            ResourceManager::setDataFolder(mOldDataFolder);
        }
        Window::setMessageBoxFunction(nullptr);
        EngineBusTest::TearDown();
    }

    static ResourceManager& Resources() { return ISingleton<ResourceManager>::getInstance(); }
    static Gfx::Graphics& Graphics() { return ISingleton<Gfx::Graphics>::getInstance(); }

    // Reads and clears the OpenGL error flag.
    static GLenum TakeGLError()
    {
        GLenum first = glGetError();
        while (glGetError() != GL_NO_ERROR)
        {
        }
        return first;
    }

    std::vector<Box> mBoxes;
    std::string mStartLog;

private:
    std::string mOldDataFolder;
    bool mbStarted = false;
};
