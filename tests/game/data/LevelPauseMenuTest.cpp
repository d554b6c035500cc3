// The pause menu as a player meets it in every level of the campaign: each button takes the pointer where
// its text is drawn, and the controls screen shows its picture. Both go through the "Menu" layer's
// camera, which a level once placed elsewhere than the main menu does: the texts (drawn in screen space)
// looked right while every pick missed and the picture shrank to nothing.

#include <algorithm>
#include <memory>
#include <string>

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "frontend/MenuButtonCmp.h"
#include "frontend/PauseMenuCmp.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "platform/Window.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

namespace
{
// The level tests of this program share one X server with parallel runs, whose windows take the focus:
// a focus loss must not pause their levels.
const bool scNoFocusPause = (PauseMenuCmp::setPauseOnFocusLoss(false), true);

// Frames past a menu's input cool-down.
constexpr unsigned scPastCooldown = 16;

class LevelPauseMenuTest : public GameLevelTest, public ::testing::WithParamInterface<const char*>
{
protected:
    std::shared_ptr<PauseMenuCmp> Pause() const
    {
        std::shared_ptr<Entity> owner = engine->FindByName("pause_menu");
        return owner ? owner->getComponent<PauseMenuCmp>() : nullptr;
    }
    std::string Current() const
    {
        std::shared_ptr<MenuButtonCmp> button = Pause() ? Pause()->getCurrentButton() : nullptr;
        return button ? button->getButtonId() : "<none>";
    }
    void Press(SDL_Keycode key)
    {
        Tap(key);
        engine->RunFrames(scPastCooldown);
    }
    // Points at the window pixel and runs two frames; true once the named button is highlighted. Leaving
    // the captured pointer makes the platform warp the real one, and the X server's report of that warp
    // may come in after the test's motion: real motions are dropped and the test's pushed again, a few
    // times at most.
    bool PointAt(const glm::ivec2& at, const std::string& button)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            SDL_PumpEvents();
            SDL_FlushEvent(SDL_MOUSEMOTION);
            ScriptedInput::MouseMotion(at.x, at.y, 1, 1);
            engine->RunFrames(2);
            if (Current() == button)
                return true;
        }
        return false;
    }
    // The window pixel at the middle of a button's text: screen-space texts are drawn with their y less 12
    // in the window's -1 to 1 range.
    static glm::ivec2 TextPixel(const TextCmp& text)
    {
        const glm::vec2 ndc(text.getPosition().x, text.getPosition().y - 12.0f);
        const glm::vec2 size(Window::getInstance().getWindowSize());
        return glm::ivec2(static_cast<int>((1.0f + ndc.x) * 0.5f * size.x),
                          static_cast<int>((1.0f - ndc.y) * 0.5f * size.y));
    }
};

TEST_P(LevelPauseMenuTest, ThePointerPicksEachButtonWhereItIsDrawnAndTheControlsPictureFillsTheScreen)
{
    StartLevel(GetParam(), 17, 30);
    if (IsSkipped())
        return;
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(Pause() && Pause()->isPaused());

    int picked = 0;
    for (const std::weak_ptr<MenuButtonCmp>& weak : Pause()->getButtons())
    {
        std::shared_ptr<MenuButtonCmp> button = weak.lock();
        std::shared_ptr<Entity> owner = button ? button->getOwner() : nullptr;
        std::shared_ptr<TextCmp> text = owner ? owner->getComponent<TextCmp>() : nullptr;
        if (!text)
            continue;
        const glm::ivec2 at = TextPixel(*text);
        EXPECT_TRUE(PointAt(at, button->getButtonId())) << button->getButtonId() << ": pointer at " << at.x
                                                        << ", " << at.y << " highlights " << Current();
        ++picked;
    }
    EXPECT_EQ(picked, 6);

    // Back to the keys: the pointer to a corner clears the highlight, then down to "Controls".
    ScriptedInput::MouseMotion(2, 2, 1, 1);
    engine->RunFrames(2);
    for (int i = 0; i < 8 && Current() != "Controls"; ++i)
        Press(SDLK_DOWN);
    ASSERT_EQ(Current(), "Controls");
    Press(SDLK_RETURN);
    std::shared_ptr<Entity> picture = engine->FindByName("controls");
    ASSERT_TRUE(picture);
    std::shared_ptr<Camera> camera = ISingleton<Gfx::Graphics>::getInstance().getLayer("Menu")->getCamera();
    ASSERT_TRUE(camera);
    // The picture's quad (-0.5 to 0.5 in its own space) in the window's -1 to 1 range.
    const glm::mat4 toScreen =
        camera->getProjMtx() * camera->getViewMtx() * picture->getWorldTransform().getMtx();
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    for (const glm::vec2 corner :
         {glm::vec2(-0.5f), glm::vec2(0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, -0.5f)})
    {
        const glm::vec4 point = toScreen * glm::vec4(corner, 0.0f, 1.0f);
        low = glm::min(low, glm::vec2(point) / point.w);
        high = glm::max(high, glm::vec2(point) / point.w);
    }
    EXPECT_GT(high.x - low.x, 0.5f) << "the picture spans " << low.x << " to " << high.x;
    EXPECT_GT(high.y - low.y, 0.5f) << "the picture spans " << low.y << " to " << high.y;
    EXPECT_GE(low.x, -1.0f);
    EXPECT_LE(high.x, 1.0f);
    EXPECT_GE(low.y, -1.0f);
    EXPECT_LE(high.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelPauseMenuTest,
                         ::testing::Values("Nexus.scene", "Level1_Mid_Room.scene", "Nexus_with_water.scene",
                                           "Level2_Phase1.scene", "water_test.scene"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });
} // namespace
