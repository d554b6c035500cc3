// The camera hand-over: the switch's document and keys, and the player camera's reactions to every
// camera type.

#include <json/reader.h>

#include "CameraTestLevel.h"
#include "support/ConsoleCapture.h"
#include "world/Space.h"

namespace
{
// The boolean that parse returns is ignored and the value is returned as the reader left it, so
// every case text has to be well-formed JSON for its expectation to mean anything.
Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}
} // namespace

// The fixture adds nothing of its own. TEST_F cases use it to get CameraTestLevel's SetUp, which
// provides the running engine, the protagonist, the camera entity and its player camera.
class CameraSwitchTest : public CameraTestLevel
{
};

TEST(CameraControlSwitchLoad, CameraTypeOfFourOrMoreBecomesThePlayerCameraAndWrongTypesAreSkipped)
{
    struct Case
    {
        const char* document;
        std::uint32_t expected;
        bool warns;
    };
    // Traced through the table: 0 and 3 are kept, while 4, 7 and -1 all load as 2 with no warning.
    // 1.0 counts as the integer 1. A string, 2.5 or a document that is not an object warns and
    // leaves the default 0.
    const Case cases[] = {
        {R"({"camera_type": 0})", 0, false},
        {R"({"camera_type": 3})", 3, false},
        {R"({"camera_type": 7})", 2, false},
        {R"({"camera_type": 4})", 2, false},
        {R"({"camera_type": -1})", 2, false},
        {R"({"camera_type": 1.0})", 1, false},
        {R"({"camera_type": "three"})", 0, true},
        {R"({"camera_type": 2.5})", 0, true},
        {R"({"Component": {"active": false}})", 0, false},
        {R"([1, 2])", 0, true},
    };
    // Each case gets a fresh capture and a fresh component, so a warning or a value from one case
    // cannot leak into the next.
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        CameraControlSwitchCmp cmp;
        cmp.Load(Parse(c.document));
        const std::string log = capture.Take();
        EXPECT_EQ(cmp.getCameraType(), c.expected) << c.document;
        EXPECT_EQ(log.find("WARNING CameraControlSwitchCmp::Load") != std::string::npos, c.warns)
            << c.document;
        // Only documents that contain the key must name it in the warning; the array document
        // warns without naming any key.
        if (c.warns && std::string(c.document).find("camera_type") != std::string::npos)
        {
            EXPECT_NE(log.find("\"camera_type\""), std::string::npos) << c.document;
        }
        // The switch ignores the "Component" part, so active stays true even for the case that
        // sets it false. Save is expected to write nothing, which gives a null value.
        EXPECT_TRUE(cmp.isActive()) << "the base part is not read";
        EXPECT_TRUE(cmp.Save().isNull());
    }
}

TEST(PlayerCameraLoad, ReadsItsEightKeysAndSkipsWrongTypesNamingThem)
{
    ConsoleCapture capture;
    PlayerCameraControlCmp cmp;
    // "fast" and [1] have the wrong type, so their defaults 90 and -28.5 stay. The integer 5 is
    // accepted as a float. Load skips vertical_height. Unlike the switch, this component reads the
    // "Component" part.
    cmp.Load(Parse(R"({"turning_power": "fast", "max_height": 2.5, "min_angle": [1], "max_dist_to_cam": 5,
                       "vertical_height": 3.0, "Component": {"active": false}})"));
    const std::string log = capture.Take();
    EXPECT_FLOAT_EQ(cmp.getTurningPower(), 90.0f);
    EXPECT_FLOAT_EQ(cmp.getMaxHeight(), 2.5f);
    EXPECT_FLOAT_EQ(cmp.getMinAngle(), -28.5f);
    EXPECT_FLOAT_EQ(cmp.getMaxDistToCam(), 5.0f);
    EXPECT_FLOAT_EQ(cmp.getVerticalHeight(), 1.0f) << "set through property overrides only";
    EXPECT_FALSE(cmp.isActive());
    EXPECT_NE(log.find("\"turning_power\""), std::string::npos);
    EXPECT_NE(log.find("\"min_angle\""), std::string::npos);
    // There is exactly one warning per wrong-typed key, two in all.
    EXPECT_EQ(CountOf(log, "WARNING PlayerCameraControlCmp::Load"), 2);

    // Save writes eight keys of its own, with no base part and no vertical_height.
    const Json::Value saved = cmp.Save();
    EXPECT_EQ(saved.size(), 8u);
    EXPECT_FALSE(saved.isMember("Component"));
    EXPECT_FALSE(saved.isMember("vertical_height"));
    EXPECT_FLOAT_EQ(saved["max_height"].asFloat(), 2.5f);
}

TEST_F(CameraSwitchTest, PlayerCameraReactsToEveryCameraType)
{
    struct Case
    {
        std::uint32_t type;
        bool active;
        int emptyHandOvers; // CameraPlayerEvent with an empty camera
        int handOvers;      // every CameraPlayerEvent
        bool playerHasCamera;
    };
    // Each other type is followed by a return to 2. Types 1, 0 and 7 each send one hand-over with
    // an empty camera and take the camera from the player. Type 3 sends nothing and leaves the
    // camera with the player, yet the player camera is inactive. Repeating 2 at the end still
    // sends a fresh hand-over.
    const Case cases[] = {
        {1, false, 1, 1, false}, {2, true, 0, 1, true},   {3, false, 0, 0, true},
        {2, true, 0, 1, true},   {0, false, 1, 1, false}, {2, true, 0, 1, true},
        {7, false, 1, 1, false}, {2, true, 0, 1, true},   {2, true, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        // A new probe per case makes the counts per event rather than running totals.
        CameraEventProbe probe;
        Messaging::trigger_event(CameraEvent(static_cast<CameraType::CameraType>(c.type)));
        EXPECT_EQ(playerCamera->isActive(), c.active) << "type " << c.type;
        EXPECT_EQ(probe.emptyCameraPlayer, c.emptyHandOvers) << "type " << c.type;
        EXPECT_EQ(probe.cameraPlayer, c.handOvers) << "type " << c.type;
        EXPECT_EQ(player->getCamera() == camera, c.playerHasCamera) << "type " << c.type;
        EXPECT_EQ(player->isActive(), c.playerHasCamera) << "type " << c.type;
        if (c.type == 2)
        {
            EXPECT_EQ(playerCamera->getTarget(), protagonist);
            EXPECT_FLOAT_EQ(playerCamera->getDistance(), 3.7f) << "taken over afresh";
            // The horizontal gap already equals the distance of 3.7 right after the event, before
            // any frame has run.
            EXPECT_NEAR(Horizontal(CameraPos() - ProtagonistPos()), 3.7f, 1e-3f) << "snapped at once";
        }
        // Two frames of play run between switches, so each case starts from a camera that has been
        // updated.
        engine->RunFrames(2);
    }
}

TEST_F(CameraSwitchTest, WithoutItsCharacterThePlayerCameraStandsDown)
{
    // The snapshot is taken while the protagonist still exists, so that RestoreState below is
    // tried with a stored state that had a character.
    Messaging::trigger_event(CameraStoreEvent(CameraStoreEvent::SAVE));
    const PlayerCameraState stored = player->getPlayerCameraSnapshot();
    protagonist->Destroy();
    minion->Destroy();
    // Dropping the fixture's own pointers means nothing in the test keeps the destroyed entities
    // alive.
    protagonist.reset();
    minion.reset();
    player.reset();
    minionPlayer.reset();
    engine->RunFrames(2);
    EXPECT_FALSE(playerCamera->getTarget());
    EXPECT_FALSE(playerCamera->isActive()) << "an expired character deactivates it";

    // Nobody answers a take-over: a new player camera finds no character and stands down again.
    std::shared_ptr<Entity> bare = camera->getSpace()->InstantiateArchetype("bare_camera.arche");
    ASSERT_TRUE(bare);
    std::shared_ptr<PlayerCameraControlCmp> bareCamera = bare->getComponent<PlayerCameraControlCmp>();
    EXPECT_FALSE(bareCamera->isActive()) << "inactive until a take-over";
    CameraEventProbe probe;
    Messaging::trigger_event(CameraEvent(CameraType::BackCamera));
    // The one BackCamera event is expected to produce two CameraPlayerEvents, and neither player
    // camera becomes active from them.
    EXPECT_EQ(probe.cameraPlayer, 2);
    EXPECT_FALSE(bareCamera->isActive());
    EXPECT_FALSE(playerCamera->isActive());

    // Snapshots need the character too.
    const glm::vec3 before = CameraPos();
    // Restoring the snapshot without a character leaves the camera inactive and unmoved, and it
    // sends no further hand-over.
    playerCamera->RestoreState(stored);
    EXPECT_FALSE(playerCamera->isActive());
    EXPECT_EQ(CameraPos(), before);
    EXPECT_EQ(probe.cameraPlayer, 2) << "no take-over was asked for";
}

TEST_F(CameraSwitchTest, CameraKeysSwitchTheController)
{
    std::shared_ptr<CameraControlSwitchCmp> cameraSwitch = camera->getComponent<CameraControlSwitchCmp>();
    ASSERT_TRUE(cameraSwitch);
    // The level's switch starts at type 2, so the player camera is active before any key.
    EXPECT_EQ(cameraSwitch->getCameraType(), 2u);
    struct Case
    {
        SDL_Keycode key;
        std::uint32_t type;
        bool active;
        bool playerHasCamera;
    };
    // F1 to F4 give types 0 to 3. F3 comes between them so that each switch is made from type 2.
    const Case cases[] = {{SDLK_F2, 1, false, false}, {SDLK_F3, 2, true, true},   {SDLK_F4, 3, false, true},
                          {SDLK_F3, 2, true, true},   {SDLK_F1, 0, false, false}, {SDLK_F3, 2, true, true}};
    for (const Case& c : cases)
    {
        Tap(c.key);
        // One frame lets the tapped key be handled before the checks.
        engine->RunFrames(1);
        EXPECT_EQ(cameraSwitch->getCameraType(), c.type) << c.key;
        EXPECT_EQ(playerCamera->isActive(), c.active) << c.key;
        EXPECT_EQ(player->getCamera() == camera, c.playerHasCamera) << c.key;
    }
    Tap(SDLK_F5);
    engine->RunFrames(1);
    EXPECT_EQ(cameraSwitch->getCameraType(), 2u) << "a key of no camera action changes nothing";
    EXPECT_TRUE(playerCamera->isActive());
}
