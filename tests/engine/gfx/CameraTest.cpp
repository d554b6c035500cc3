// Cameras: projections, the cube-map camera's view, the registry by entity name, bad values in level
// data, degenerate input that must not turn the matrices into NaN, and the camera events.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/LoadContext.h"
#include "core/Memory.h"
#include "gfx/Camera2D.h"
#include "gfx/Camera3D.h"
#include "gfx/CameraEvents.h"
#include "gfx/CubeMapCamera.h"
#include "gfx/Graphics.h"
#include "platform/Window.h"
#include "world/Archetype.h"
#include "world/ArchetypeImporter.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"

#include "support/ConsoleCapture.h"
#include "support/JsonText.h"
#include "support/WindowlessGraphicsTest.h"

namespace
{

// Returns false at the first NaN or infinity among the 16 entries. Degenerate-input tests use it
// to show that bad values never reach a matrix.
bool isFinite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

// Compares entry by entry, so a failure names the column and row.
void ExpectNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-5f)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "m[" << c << "][" << r << "]";
}

// The windowless graphics system with a factory for the cameras of archetypes.
class CameraTest : public WindowlessGraphicsTest
{
protected:
    void SetUp() override
    {
        WindowlessGraphicsTest::SetUp();
        // The factory must exist before creators are added. Naming Camera3D and CubeMapCamera lets
        // entity and archetype loading build them from their "cmps" keys.
        ISingleton<Factory>::InitializeInstance();
        ISingleton<Factory>::getInstance().AddCreator<Camera3D>("Camera3D");
        ISingleton<Factory>::getInstance().AddCreator<CubeMapCamera>("CubeMapCamera");
    }
    void TearDown() override
    {
        // Teardown runs in reverse of set-up: entities first, so the components they hold go
        // before the factory and the base fixture's graphics.
        mEntities.clear();
        ISingleton<Factory>::ShutdownInstance();
        WindowlessGraphicsTest::TearDown();
    }
};

TEST_F(CameraTest, OrthographicCamera3DSpansTheViewportInPixelsWhateverItsFieldOfView)
{
    Camera3D camera;
    camera.Load(ParseJson(R"({"Camera": {"viewport": {"w": 640, "h": 360}}, "ortho": true, "fov": 10,
                              "near_plane": 5, "far_plane": 6})"));
    const glm::mat4 m = camera.getProjMtx();
    // The scale is half the viewport each way: 1/320 for a width of 640 and 1/180 for a height of
    // 360. The depth terms fit near 0.1 and far 500, not the 5 and 6 given: -2/(500-0.1) ≈
    // -0.0040008 and -(500+0.1)/(500-0.1) ≈ -1.0004001. So neither fov nor the plane keys shape
    // this projection.
    glm::mat4 expected(1.0f);
    expected[0][0] = 1.0f / 320.0f;
    expected[1][1] = 1.0f / 180.0f;
    expected[2][2] = -0.0040008f;
    expected[3][2] = -1.0004001f;
    ExpectNear(m, expected, 1e-6f);
    // Depth 0.1 maps to -1 and 500 to +1.
    EXPECT_NEAR((m * glm::vec4(0, 0, -0.1f, 1)).z, -1.0f, 1e-5f);
    EXPECT_NEAR((m * glm::vec4(0, 0, -500.0f, 1)).z, 1.0f, 1e-4f);
    // The viewport's corner pixel is the clip corner.
    EXPECT_NEAR((m * glm::vec4(320, 180, -1, 1)).x, 1.0f, 1e-6f);
}

TEST_F(CameraTest, Camera2DProjectsItsSizeAndZoomsThroughItsOwner)
{
    std::shared_ptr<Camera2D> camera = Memory::MakeShared<Camera2D>();
    // A new Camera2D projects 960 by 540 before anything is loaded.
    EXPECT_EQ(camera->getProjSize(), glm::vec2(960.0f, 540.0f));
    camera->Load(ParseJson(R"({"projection_size": [100, 50], "Camera": {"viewport": {"w": 320}}})"));
    glm::mat4 expected(1.0f);
    // A projection_size of 100×50 gives scales of 2/100 = 0.01 and 2/50 = 0.02, centred on the
    // origin, with depth flipped to -1.
    expected[0][0] = 0.01f;
    expected[1][1] = 0.02f;
    expected[2][2] = -1.0f;
    ExpectNear(camera->getProjMtx(), expected);
    EXPECT_EQ(camera->getViewport().w, 320);
    EXPECT_EQ(camera->getViewport().h, static_cast<int>(Window::NATIVE_HEIGHT)); // only "w" given

    std::shared_ptr<Entity> owner = MakeEntity("flat", glm::vec3(10.0f, 5.0f, 0.0f));
    owner->AddComponent(camera);
    // Zoom acts through the owner's transform, so the camera is attached first. With the owner at
    // x = 10 and a zoom of 2, world x = 30 maps to view x = (30 - 10) / 2 = 10.
    camera->Zoom(2.0f);
    // The view is the inverse of the owner's transform: a zoom of 2 shows twice as much.
    EXPECT_NEAR((camera->getViewMtx() * glm::vec4(30, 5, 0, 1)).x, 10.0f, 1e-5f);
    const Ray ray = camera->getRay(glm::vec2(5.0f, 7.0f));
    EXPECT_EQ(ray.getOrigin(), glm::vec3(0.0f));
    EXPECT_EQ(ray.getDirection(), glm::vec3(0.0f));
}

TEST_F(CameraTest, CubeMapCameraLooksAlongEachFaceWithItsOwnUp)
{
    // Built by the name registered in SetUp, then downcast; a null result means the creator made
    // another type.
    std::shared_ptr<Component> made = ISingleton<Factory>::getInstance().Create<Component>("CubeMapCamera");
    std::shared_ptr<CubeMapCamera> camera = std::dynamic_pointer_cast<CubeMapCamera>(made);
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->getName(), "CubeMapCamera");
    EXPECT_TRUE(CubeMapCamera::scType.isDerivedOf(Camera3D::scType));
    const glm::vec3 eye(1.0f, 2.0f, 3.0f);
    std::shared_ptr<Entity> owner = MakeEntity("probe", eye);
    // The owner's orientation does not roll a cube-map face.
    owner->getTransform().getOrientation() = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    owner->AddComponent(camera);
    camera->setUpVector(glm::vec3(0.0f, -1.0f, 0.0f));
    struct Case
    {
        glm::vec3 direction;
        glm::vec3 up;
    } cases[] = {
        {{0, -1, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {0, -1, 0}}};
    for (const Case& c : cases)
    {
        // The target is three units out, yet the view must equal lookAt toward one unit out. Only
        // the direction from eye to target counts.
        camera->setTargetPos(eye + c.direction * 3.0f);
        ExpectNear(camera->getViewMtx(), glm::lookAt(eye, eye + c.direction, c.up));
    }
    // Picking goes through the face's view.
    camera->getViewport() = Viewport(0, 0, 100, 100);
    camera->setTargetPos(eye + glm::vec3(1, 0, 0));
    const Ray ray = camera->getRay(glm::vec2(0.0f));
    EXPECT_NEAR(glm::length(ray.getDirection() - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);

    // A clone must keep the up vector and compare equal to its source.
    std::shared_ptr<CubeMapCamera> copy = std::dynamic_pointer_cast<CubeMapCamera>(camera->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getUpVector(), glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(*copy == *camera);
}

TEST_F(CameraTest, UnregisteringANameRemovesItOnlyWhileItHoldsThatCamera)
{
    std::shared_ptr<Camera3D> first = Memory::MakeShared<Camera3D>();
    std::shared_ptr<Camera3D> second = Memory::MakeShared<Camera3D>();
    MakeEntity("main")->AddComponent(first);
    MakeEntity("main")->AddComponent(second);
    // Both cameras register under the entity name "main", and the later registration replaces the
    // earlier one in the lookup.
    EXPECT_EQ(Graphics().getCamera("main"), second); // the one registered last

    first->Unregister(); // replaced already: the later camera stays
    EXPECT_EQ(Graphics().getCamera("main"), second);
    second->Unregister();
    EXPECT_EQ(Graphics().getCamera("main"), nullptr);
    second->Unregister(); // a name no longer registered: nothing changes
    EXPECT_EQ(Graphics().getCamera("main"), nullptr);
}

TEST_F(CameraTest, LevelDataOutsideTheUsableRangeIsRefusedNamingFileEntityAndKey)
{
    // Each case puts one key out of range. fov must be above 0, below 180 and finite as a float
    // (1e39 is past the float range). near must be positive and below the default far of 100. far
    // must not drop below the default near of 0.1. The viewport height must not be zero.
    struct Case
    {
        const char* cmp;
        const char* key;
    } cases[] = {
        {R"({"fov": 0})", "\"fov\""},
        {R"({"fov": 180})", "\"fov\""},
        {R"({"fov": 1e39})", "\"fov\""},
        {R"({"near_plane": 0})", "\"near_plane\""},
        {R"({"near_plane": -1})", "\"near_plane\""},
        {R"({"near_plane": 200})", "\"near_plane\""}, // not short of the far plane
        {R"({"far_plane": 0.05})", "\"far_plane\""},
        {R"({"Camera": {"viewport": {"w": 800, "h": 0}}})", "\"h\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cmp);
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        ConsoleCapture log;
        {
            // While this scope is alive, warnings name the document path. The inner braces end the
            // scope before the log is read.
            const detail::LoadScope reading(detail::LoadScope::DOCUMENT, "data/archetypes/eye.arche");
            entity->Load(ParseJson(std::string(R"({"name": "eye", "cmps": {"Camera3D": )") + c.cmp + "}}"));
        }
        const std::string text = log.Take();
        // Exactly one warning per bad key. The camera keeps its defaults: fov 45, near 0.1, far
        // 100, a positive viewport height and a finite projection.
        EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
        EXPECT_NE(text.find(c.key), std::string::npos) << text;
        EXPECT_NE(text.find("document \"data/archetypes/eye.arche\", entity \"eye\""), std::string::npos)
            << text;

        std::shared_ptr<Camera3D> camera = entity->getComponent<Camera3D>();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->getFOV(), 45.0f);
        EXPECT_EQ(camera->getNearPlane(), 0.1f);
        EXPECT_EQ(camera->getFarPlane(), 100.0f);
        EXPECT_GT(camera->getViewport().h, 0);
        EXPECT_TRUE(isFinite(camera->getProjMtx()));
    }

    // The same through an archetype file: the warning names the file the importer reads.
    const std::string folder = mHome.path() + "/data";
    TempHome::WriteFile(folder + "/eye.arche",
                        R"({"entity": {"name": "lens", "cmps": {"Camera3D": {"near_plane": 0}}}})");
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    // The importer is registered for ".arche" before the scan, so scanning creates a resource from
    // eye.arche. Instantiating it loads the entity under that file's scope.
    resources.AddImporter(".arche", Memory::MakeSharedSized<ArchetypeImporter>());
    resources.ScanAndCreateResources(folder.c_str());
    {
        ConsoleCapture log;
        ASSERT_NE(Archetype::InstantiateByName("eye.arche", "CameraTest"), nullptr);
        const std::string text = log.Take();
        EXPECT_NE(text.find("WARNING Camera3D::Load: \"near_plane\" of 0"), std::string::npos) << text;
        EXPECT_NE(text.find("eye.arche\", entity \"lens\""), std::string::npos) << text;
    }

    // Sound values pass, and the rest of a document with one bad key still loads.
    Camera3D camera;
    ConsoleCapture log;
    camera.Load(ParseJson(R"({"fov": 179.5, "near_plane": 0.01, "far_plane": 1e6})"));
    // The first load sets extreme values that are still accepted. In the second load only the bad
    // fov is refused: its near_plane of 0.5 still applies, and far keeps the first load's value.
    camera.Load(ParseJson(R"({"fov": 0, "near_plane": 0.5})"));
    EXPECT_EQ(CountOf(log.Take(), "WARNING Camera3D::Load: \"fov\" of 0"), 1);
    EXPECT_EQ(camera.getFOV(), 179.5f);
    EXPECT_EQ(camera.getNearPlane(), 0.5f);
    EXPECT_EQ(camera.getFarPlane(), 1e6f);

    Camera2D flat;
    ConsoleCapture flatLog;
    // A zero component in projection_size is refused, and the default 960×540 is kept.
    flat.Load(ParseJson(R"({"projection_size": [0, 5]})"));
    EXPECT_NE(flatLog.Take().find("WARNING Camera2D::Load: \"projection_size\""), std::string::npos);
    EXPECT_EQ(flat.getProjSize(), glm::vec2(960.0f, 540.0f));
}

TEST_F(CameraTest, DegenerateInputKeepsThePreviousMatricesAndRay)
{
    std::shared_ptr<Camera3D> camera = Memory::MakeShared<Camera3D>();
    std::shared_ptr<Entity> owner = MakeEntity("eye", glm::vec3(0.0f, 1.0f, 5.0f));
    owner->AddComponent(camera);
    camera->getViewport() = Viewport(0, 0, 320, 180);
    // An owner at (0,1,5) looking at (0,1,0) on a 320×180 viewport gives the reference view,
    // projection and ray.
    camera->setTargetPos(glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 view = camera->getViewMtx();
    const glm::mat4 projection = camera->getProjMtx();
    const Ray ray = camera->getRay(glm::vec2(10.0f, 20.0f));
    ASSERT_TRUE(isFinite(view) && isFinite(projection));

    struct Case
    {
        const char* what;
        // Each spoil breaks one input. "up along the view" puts the target straight above the eye,
        // parallel to the up axis.
        void (*spoil)(Camera3D&, Entity&);
    } cases[] = {
        {"target on the eye", [](Camera3D& c, Entity&) { c.setTargetPos(glm::vec3(0.0f, 1.0f, 5.0f)); }},
        {"zero viewport height", [](Camera3D& c, Entity&) { c.getViewport().h = 0; }},
        {"zero viewport width", [](Camera3D& c, Entity&) { c.getViewport().w = 0; }},
        {"zero up axis",
         [](Camera3D&, Entity& e) { e.getTransform().getOrientation() = glm::quat(0, 0, 0, 0); }},
        {"up along the view", [](Camera3D& c, Entity&) { c.setTargetPos(glm::vec3(0.0f, 9.0f, 5.0f)); }},
        {"field of view 0", [](Camera3D& c, Entity&) { c.setFOV(0.0f); }},
        {"near equal to far", [](Camera3D& c, Entity&) { c.setNearAndFarPlanes(3.0f, 3.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const glm::vec3 target = camera->getTargetPos();
        const Viewport viewport = camera->getViewport();
        const glm::vec2 planes = camera->getNearAndFar();
        const float fov = camera->getFOV();
        // The inputs saved just above are restored at the end of each round, orientation included,
        // so the cases never stack.
        c.spoil(*camera, *owner);
        const glm::mat4 v = camera->getViewMtx();
        const glm::mat4 p = camera->getProjMtx();
        const Ray r = camera->getRay(glm::vec2(10.0f, 20.0f));
        EXPECT_TRUE(isFinite(v) && isFinite(p));
        EXPECT_TRUE(std::isfinite(r.getDirection().x) && std::isfinite(r.getOrigin().x));
        // What the spoilt value feeds is kept as it was.
        if (camera->getTargetPos() != target ||
            owner->getTransform().getOrientation() != glm::quat(1, 0, 0, 0))
        {
            // Reached only when a view input was spoilt. The view must then equal the reference:
            // the last good matrix is kept instead of being rebuilt from bad input.
            EXPECT_EQ(v, view);
        }
        if (camera->getViewport().h != viewport.h || camera->getViewport().w != viewport.w ||
            camera->getFOV() != fov || camera->getNearAndFar() != planes)
        {
            // In the same way, a spoilt viewport, fov or plane pair must leave the reference
            // projection in place.
            EXPECT_EQ(p, projection);
        }
        camera->setTargetPos(target);
        camera->getViewport() = viewport;
        camera->setNearAndFarPlanes(planes.x, planes.y);
        camera->setFOV(fov);
        owner->getTransform().getOrientation() = glm::quat(1, 0, 0, 0);
    }
    // Once the inputs are restored, the view and the picking ray match the reference again.
    EXPECT_EQ(camera->getViewMtx(), view);
    EXPECT_EQ(camera->getRay(glm::vec2(10.0f, 20.0f)).getDirection(), ray.getDirection());

    // A zero scale has no inverse and a zero projection size no projection: the 2D camera keeps both.
    std::shared_ptr<Camera2D> flat = Memory::MakeShared<Camera2D>();
    std::shared_ptr<Entity> flatOwner = MakeEntity("flat");
    flatOwner->AddComponent(flat);
    const glm::mat4 flatView = flat->getViewMtx();
    const glm::mat4 flatProjection = flat->getProjMtx();
    // A zoom of 0 leaves the owner's transform with no inverse, and a zero width leaves no
    // projection. Both calls must keep the matrices taken just before.
    flat->Zoom(0.0f);
    flat->setProjSize(glm::vec2(0.0f, 3.0f));
    EXPECT_EQ(flat->getViewMtx(), flatView);
    EXPECT_EQ(flat->getProjMtx(), flatProjection);
}

TEST_F(CameraTest, CameraEventsCarryTheirHandOver)
{
    const CameraEvent event(CameraType::ScriptedCamera);
    CameraEvent copy(event);
    EXPECT_EQ(copy.getType(), CameraType::ScriptedCamera);
    copy = CameraEvent(CameraType::ArcBallCamera);
    // getType() is compared to 0 after ArcBallCamera is assigned, so that enumerator's value is 0.
    EXPECT_EQ(copy.getType(), 0);

    EXPECT_TRUE(CameraStoreEvent(CameraStoreEvent::SAVE).ShouldSave());
    EXPECT_FALSE(CameraStoreEvent(CameraStoreEvent::SAVE).ShouldRestore());
    // A Storage value of 1 asks for a restore.
    EXPECT_TRUE(CameraStoreEvent(static_cast<CameraStoreEvent::Storage>(1)).ShouldRestore());
    EXPECT_TRUE(CutSceneEvent(true).IsStartCutScene());
    EXPECT_TRUE(CutSceneEvent(false).IsEndCutScene());

    // The handler answers into the sender's slot; the event holds the camera weakly.
    std::weak_ptr<Entity> playerSlot;
    std::shared_ptr<Entity> cameraEntity = MakeEntity("camera");
    std::shared_ptr<Entity> player = MakeEntity("player");
    const CameraPlayerEvent ask(playerSlot, cameraEntity);
    EXPECT_EQ(ask.getCamera().lock(), cameraEntity);
    CameraPlayerEvent forwarded(ask);
    // setPlayer on a copy writes into the original sender's playerSlot, so copies share the slot.
    forwarded.setPlayer(player);
    EXPECT_EQ(playerSlot.lock(), player);
    EXPECT_EQ(cameraEntity.use_count(), 2); // the fixture's and this test's: none held by the events

    std::weak_ptr<Entity> otherSlot;
    CameraPlayerEvent other(otherSlot, nullptr);
    // Assignment copies the answer in ask's slot into other's own slot, so otherSlot now yields
    // player, and it takes ask's camera.
    other = ask;
    EXPECT_EQ(otherSlot.lock(), player);
    EXPECT_EQ(other.getCamera().lock(), cameraEntity);
}

} // namespace
