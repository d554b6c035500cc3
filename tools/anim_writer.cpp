// anim_writer: writes the demo ".anim" clips (AnimDemoClips.h) into a folder; the build runs it for the
// game's data folder and for the animation tests' fixtures.
//
//     anim_writer FOLDER [PREFIX]    writes every clip whose file name starts with PREFIX (default: all)
//
// The output is the same bytes on every run. Exit status 1 on a usage error or a file that cannot be
// written.

#include <filesystem>
#include <iostream>
#include <string>

#include "AnimDemoClips.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: anim_writer FOLDER [PREFIX]\n";
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    const std::string prefix = argc == 3 ? argv[2] : "";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    int written = 0;
    for (const AnimDemo::Clip& clip : AnimDemo::AllClips())
    {
        if (clip.file.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = (folder / clip.file).string();
        if (!Anim::AnimationWriter::WriteFile(path, clip.joints))
        {
            std::cerr << "anim_writer: cannot write \"" << path << "\"\n";
            return 1;
        }
        ++written;
    }
    std::cout << "anim_writer: " << written << " clips written to " << folder.string() << "\n";
    return 0;
}
