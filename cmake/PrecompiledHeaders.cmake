# Precompiled headers: the system and library headers nearly every source file includes are parsed once
# per target instead of once per file (GoogleTest's header alone costs seconds per test source). Only
# headers from outside the project go in, so a missing include of our own still fails to compile.
option(LARKSPUR_PCH "Precompile the common system and library headers" ON)

set(LARKSPUR_PCH_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <iostream> <limits> <map> <memory> <sstream> <stdexcept> <string> <unordered_map>
  <utility> <vector>
  <json/value.h> <json/reader.h> <json/writer.h>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/type_ptr.hpp>)

function(larkspur_precompile target)
  if(LARKSPUR_PCH)
    target_precompile_headers(${target} PRIVATE ${LARKSPUR_PCH_HEADERS} ${ARGN})
  endif()
endfunction()
