#pragma once
// File-system helpers of the front end (the folder of the save slots and the slot files).
//
// Paths are UTF-8. Both are silent when there is nothing to do (the folder exists, the file is missing);
// any other failure leaves one warning in the log and the program goes on. Main thread only.

#include <string>

// Creates the directory (its parent must exist).
void MakeDirectory(char const* path);

// Deletes the file; a directory is not removed.
void RemoveFile(const std::string& path);
