#pragma once
// The camera events of the game: the engine's camera hand-over events (CameraEvent and its camera
// types, CameraPlayerEvent, CameraStoreEvent, CameraSnapsEvent, CutSceneEvent), which only the game
// builds, sends and answers. The camera controllers send them with Messaging::trigger_event; the
// characters answer CameraPlayerEvent, CameraStoreEvent and CameraSnapsEvent.
//
// CameraPlayerEvent hands the camera to the player: an empty or expired camera means the player loses
// the camera (a cutscene starts). The sender passes its player slot; the character that takes the camera
// writes its root into it with setPlayer (a slot nobody answers stays as it was). The slot must outlive
// the delivery.

#include "gfx/CameraEvents.h"
