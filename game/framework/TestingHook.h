#pragma once
// The game's testing hook and scene-change request.
//
// TestingUpdate is installed by the program's entry in Scene::mpTestingUpdate and runs once a frame,
// after LogicUpdateEvent and before the game logic. While a Ctrl key is held it turns seven debug input
// actions into scene changes; "RestartScene" and "RevertLastCheckpoint" act with or without Ctrl. The
// actions are bound in the Inputs document; the hook defines no keys. Main thread only.
//
// Debug actions (Ctrl held), tested in this order: "Editor_scene" -> "editor.scene",
// "Menu_Scene" -> "MainMenu.scene", "Nexus_scene" -> "Nexus.scene",
// "level1_mid_room_scene" -> "level1_mid_room.scene", "Nexus_with_moon_scene" ->
// "Nexus_with_water_moon.scene", "Level2_Phase1" -> "Level2_Phase1.scene", "Level2_Phase2" ->
// "water_test.scene". Then "RestartScene" sends RestartLastCheckpointEvent and "RevertLastCheckpoint"
// sends RevertLastCheckpointEvent.
//
// Test seam: the environment variable LARKSPUR_FRAME_LIMIT=N (set only by test harnesses and
// scripts) makes the program quit after N frames; the game itself takes no configuration from its
// command line or environment.

#include <functional>
#include <string>

// One frame of the debug hook.
void TestingUpdate();

// Sends a ChangeLevelEvent for the scene at once (".scene" appended when the name lacks it).
void ChangeLevel(const std::string& sceneName);

namespace TestingHook
{
// The left and right Ctrl key codes.
constexpr int scLeftCtrl = 0x400000E0;
constexpr int scRightCtrl = 0x400000E4;

constexpr const char* scFrameLimitVariable = "LARKSPUR_FRAME_LIMIT";

// The frame limit asked for by LARKSPUR_FRAME_LIMIT: 0 (no limit) when it is unset; a value that is not
// a positive whole number is ignored with one warning.
unsigned FrameLimitFromEnvironment();

// The function the entry installs as the scene's testing hook: TestingUpdate, and with a non-zero
// limit a request to quit the application once that many frames have run.
std::function<void()> MakeSceneHook(unsigned frameLimit);
} // namespace TestingHook
