#pragma once
// The program's guarded run: what main does between starting and stopping the modules.
//
// RunGuarded calls `run` and turns any failure that escapes it into the log and an exit status: a
// std::exception gives "ERROR main: exception caught!! <what>", anything else "ERROR main: Something
// really bad happened. ..."; either is followed, when the failure happened while data was being read, by
// "ERROR main: The run ended while reading the data: <document, entity, key>.". Main thread only.

#include <functional>

// EXIT_SUCCESS when `run` returns, EXIT_FAILURE when it throws (logged as above).
int RunGuarded(const std::function<void()>& run);

// main's run: the application and the testing hook, until the application stops.
void RunGame();
