#pragma once
// The engine modules an entity or a space needs, started and stopped in the registry's order: memory (when
// it does not run yet; a running one stays), the event bus, the factory, the resource manager, the property
// system with the engine's object tables, and the entity system. Tests and benchmarks add their own
// components and fixtures after StartWorldModules.

void StartWorldModules();
void StopWorldModules();
