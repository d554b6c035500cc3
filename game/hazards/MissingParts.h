#pragma once

#include <string>
#include <vector>

class Entity;

// MissingParts: the parts of a hazard's entity (a child, a component) that were found missing, so that
// each is named in the log once however often the hazard needs it: "WARNING <place>: \"<entity>\" has no
// <part>; <consequence>". The hazard then skips the step that needed the part. Held by value in the
// component; copies share nothing. Main thread only.
class MissingParts
{
public:
    void Warn(const char* place, const Entity* owner, const char* part, const char* consequence);
    // True the first time `part` is reported (for callers with a message of their own).
    bool FirstTime(const char* part);

private:
    std::vector<std::string> mWarned;
};
